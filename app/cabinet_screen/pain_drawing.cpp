/*
 * Turns a projection's grey pixels and a record's sites into an image and a list of shapes, then
 * draws and hit-tests those shapes. The constructor does all the checking and stores points in
 * unit-square coordinates, so draw() and nearest() only scale them to the size they are given.
 * Both must get the same size for a click to match what is on screen. The object does not change
 * after construction.
 */
#include "cabinet_screen/pain_drawing.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "atlas/atlas_error.h"
#include "theme/colour_opacity.h"
#include "theme/corvasse_theme.h"

namespace varnholt {

namespace {

// In canvas units, so a dot keeps its size however large the picture is shown.
constexpr double kDotRadius = 4;

struct Stroke {
    double halo;
    double line;
    QColor colour;
};

QString millimetres(float value, const QLocale& locale) { return locale.toString(double(value), 'f', 1); }

// Needs at least one mark. Several marks give the summed 3D length of the segments, not the length
// seen in the picture: (0,0,0), (3,4,0), (3,4,12) give 5 + 12 = 17.0 mm. A single mark gives its
// three coordinates.
QString measurementOf(const std::vector<PainAtlas::Mark>& marks, const QLocale& locale) {
    if (marks.size() > 1) {
        float length = 0;
        for (std::size_t i = 1; i < marks.size(); ++i) {
            float squared = 0;
            for (int axis = 0; axis < 3; ++axis) {
                const float step = marks[i].xyz[axis] - marks[i - 1].xyz[axis];
                squared += step * step;
            }
            length += std::sqrt(squared);
        }
        return QStringLiteral("Ломаная на атласе · ") + millimetres(length, locale) + QStringLiteral(" мм");
    }
    const AtlasPoint& xyz = marks.front().xyz;
    return QStringLiteral("XYZ атласа · ") + millimetres(xyz[0], locale) + QStringLiteral(" / ") +
           millimetres(xyz[1], locale) + QStringLiteral(" / ") + millimetres(xyz[2], locale) + QStringLiteral(" мм");
}

// The wide dark pass lies under the coloured one and shows as a rim: widths 5 and 3 leave 1 on
// each side. A dot is also filled, as stroking alone would leave a ring.
void stroke(QPainter& painter, const QPainterPath& path, const Stroke& look, bool dot) {
    QPen pen(withOpacity(Qt::black, 0.8), look.halo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);
    pen.setColor(look.colour);
    pen.setWidthF(look.line);
    painter.strokePath(path, pen);
    if (dot) painter.fillPath(path, look.colour);
}

}  // namespace

PainDrawing::PainDrawing(std::shared_ptr<const PainAtlas::Projection> projection,
                         const std::vector<PainHistory::Site>& sites,
                         const std::vector<std::optional<PainAtlas::Mark>>& marks, const QLocale& locale)
    : projection_(std::move(projection)) {
    const PainAtlas::Projection& shown = *projection_;
    // One byte per pixel with no row padding: a 4 by 3 picture needs exactly 12 bytes. The product
    // is taken in size_t so that it cannot overflow int. The projection pointer must not be null.
    if (shown.width <= 0 || shown.height <= 0 ||
        shown.pixels.size() != static_cast<std::size_t>(shown.width) * static_cast<std::size_t>(shown.height))
        throw AtlasError();
    // The stride is given because packed rows need not be 32-bit aligned. copy() gives the image
    // its own pixels, as this constructor only wraps the buffer.
    image_ = QImage(shown.pixels.data(), shown.width, shown.height, shown.width, QImage::Format_Grayscale8).copy();
    if (image_.isNull()) throw AtlasError();

    for (const PainHistory::Site& site : sites) {
        std::vector<PainAtlas::Mark> placed;
        for (const int64_t vertex : site.vertices) {
            // A vertex is an index into marks; the first one out of range or without a mark ends
            // the site.
            if (vertex < 0 || static_cast<std::size_t>(vertex) >= marks.size() || !marks[vertex]) break;
            placed.push_back(*marks[vertex]);
        }
        // With vertices 5 and 9 and no mark for 9, one point is placed against two expected, so
        // the site is dropped instead of being drawn as a dot. An empty site would pass the size
        // comparison and is tested separately.
        if (site.vertices.empty() || placed.size() != site.vertices.size()) continue;
        Shape shape{site.id, {}, measurementOf(placed, locale), false};
        for (const PainAtlas::Mark& mark : placed) {
            const auto unit = shown.unitPoint(mark);
            shape.points.emplace_back(double(unit[0]), double(unit[1]));
            shape.recorded = shape.recorded || mark.binding == PainAtlas::Binding::recorded;
        }
        shapes_.push_back(std::move(shape));
    }
}

// Also null for a site the constructor left out, so callers must check even with a valid id.
const PainDrawing::Shape* PainDrawing::shape(const std::optional<std::string>& id) const {
    if (!id) return nullptr;
    const auto found = std::find_if(shapes_.begin(), shapes_.end(), [&](const Shape& shape) { return shape.id == *id; });
    return found == shapes_.end() ? nullptr : &*found;
}

QPainterPath PainDrawing::path(const Shape& shape, QSizeF size) {
    QPainterPath path;
    const auto scaled = [&](QPointF unit) { return QPointF(unit.x() * size.width(), unit.y() * size.height()); };
    if (shape.points.size() == 1) {
        path.addEllipse(scaled(shape.points.front()), kDotRadius, kDotRadius);
        return path;
    }
    for (std::size_t i = 0; i < shape.points.size(); ++i) {
        if (i == 0) {
            path.moveTo(scaled(shape.points[i]));
        } else {
            path.lineTo(scaled(shape.points[i]));
        }
    }
    return path;
}

void PainDrawing::draw(QPainter& painter, QSizeF size, const std::optional<std::string>& selected) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Stroke plain{5, 3, CorvasseTheme::mint()};
    const Stroke chosen{8, 5, CorvasseTheme::orange()};
    for (const bool selectedPass : {false, true}) {
        for (const Shape& shape : shapes_) {
            // With nothing selected the comparison is false for every shape, so all are drawn
            // plain in the first pass and the second draws none.
            if ((selected == shape.id) != selectedPass) continue;
            stroke(painter, path(shape, size), selectedPass ? chosen : plain, shape.points.size() == 1);
        }
    }
    painter.restore();
}

std::optional<std::string> PainDrawing::nearest(QPointF point, QSizeF size) const {
    double best = kHitDistance;
    std::optional<std::string> found;
    for (const Shape& shape : shapes_) {
        const std::size_t n = shape.points.size();
        for (std::size_t k = 0; k < n; ++k) {
            const auto scaled = [&](std::size_t i) {
                return QPointF(shape.points[i].x() * size.width(), shape.points[i].y() * size.height());
            };
            const QPointF start = scaled(k);
            // For the last point, and for a dot, the segment collapses to that point itself.
            const QPointF segment = scaled(std::min(k + 1, n - 1)) - start;
            const QPointF along = point - start;
            const double squared = QPointF::dotProduct(segment, segment);
            // t is the place of the closest point on the segment, clamped to its ends; the floor
            // of 0.0001 avoids dividing by zero for a collapsed segment. From (0,0) to (100,0), a
            // click at (50,10) gives t = 0.5 and distance 10, a hit; a click at (120,10) clamps to
            // t = 1 and is about 22.4 away, a miss.
            const double t = std::clamp(QPointF::dotProduct(along, segment) / std::max(squared, 0.0001), 0.0, 1.0);
            const QPointF off = along - t * segment;
            const double distance = std::hypot(off.x(), off.y());
            // Strictly less, so a distance of exactly kHitDistance is not a hit.
            if (distance < best) {
                best = distance;
                found = shape.id;
            }
        }
    }
    return found;
}

}  // namespace varnholt
