/*
 * Paints one canvas frame from a DICOMCanvasScene, back to front: black, the bitmap, the overlays,
 * then the measurements and contours. paintCanvas decides which stages run, and drawOverlays does
 * the same for the overlays. Positions tied to the image are worked out in image pixels, with
 * pixel centres on whole numbers, and mapped to screen points before drawing, so pens and text
 * keep their size under zoom; the bitmap is instead drawn with the transform set on the painter.
 * The helpers in the unnamed namespace dereference the scene's optionals unchecked, so the
 * callers' conditions are their preconditions.
 */
#include "canvas/dicom_canvas_drawing.h"

#include <QPainterPath>
#include <QPen>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "canvas/dicom_paint.h"
#include "canvas/dicom_viewport.h"
#include "theme/corvasse_theme.h"

namespace varnholt {

namespace {

using canvas_colour::kMint;
using canvas_colour::kYellow;
const QColor kRulerRed = QColor::fromRgbF(1.0f, 0.12f, 0.08f);
const QColor kReadoutRed = QColor::fromRgbF(1.0f, 0.32f, 0.14f);

void drawBitmap(QPainter& painter, const QImage& bitmap, const QTransform& transform, QSizeF pixels) {
    painter.save();
    // Combining with the painter's existing transform, rather than replacing it, keeps any offset
    // or scale the painter already carries.
    painter.setTransform(transform, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The half-pixel shift puts the centre of pixel (0, 0) at the origin, matching the overlays.
    // The bitmap is stretched over `pixels`, so its own resolution may differ from the image's.
    painter.drawImage(QRectF(QPointF(-0.5, -0.5), pixels), bitmap);
    painter.restore();
}

void drawCursorCross(QPainter& painter, const DICOMCanvasScene& scene) {
    const DICOMReslice& reslice = *scene.reslice;
    const DICOMImage& image = *scene.image;
    const DICOMVector d = *scene.planeCursor - reslice.origin;
    // Projecting the offset on each in-plane axis and dividing by the step gives pixels: 20 along
    // u at a step of 0.5 is column 40. The caller has checked that the step is positive.
    const double x = reslice.u.dot(d) / reslice.step;
    const double y = reslice.v.dot(d) / reslice.step;
    painter.setPen(dashedPen(withOpacity(kMint, 0.8), 1, 5, 4));
    painter.drawLine(scene.transform.map(QLineF(x, 0, x, image.height)));
    painter.drawLine(scene.transform.map(QLineF(0, y, image.width, y)));
}

void drawReferenceLine(QPainter& painter, const std::pair<QPointF, QPointF>& line) {
    // The wider black line goes first, leaving a dark rim that keeps the yellow visible on bright
    // tissue.
    painter.setPen(QPen(withOpacity(Qt::black, 0.55), 2));
    painter.drawLine(line.first, line.second);
    painter.setPen(QPen(kYellow, 1));
    painter.drawLine(line.first, line.second);
}

void drawReadout(QPainter& painter, const DICOMCanvasScene& scene) {
    const auto text = readoutText(*scene.image, *scene.cursor);
    if (!text) return;
    const QFont readoutFont = canvasFont(11, QFont::Medium, true);
    const QSizeF size = textSize(readoutFont, *text);
    drawText(painter, readoutFont, kReadoutRed,
             QPointF(scene.size.width() / 2 - size.width() / 2, scene.size.height() - 28 - size.height()), *text);
}

void drawFocusMarker(QPainter& painter, const DICOMCanvasScene& scene) {
    const DICOMReslice& reslice = *scene.reslice;
    const DICOMVector n = reslice.u.cross(reslice.v).unit();
    const DICOMVector d = scene.focus->target - reslice.origin;
    // A target off this plane gets no marker, since its projection would point at the wrong slice.
    // The negated test also rejects NaN.
    if (!(std::abs(n.dot(d)) < 0.00001)) return;
    const QPointF pixel(reslice.u.dot(d) / reslice.step, reslice.v.dot(d) / reslice.step);
    if (!covered(*scene.image, pixel)) return;
    const QPointF p = scene.transform.map(pixel);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 4));
    painter.drawEllipse(p, 10, 10);
    painter.setPen(QPen(CorvasseTheme::orange(), 2));
    painter.drawEllipse(p, 10, 10);
    const QString label = scene.focus->region + QStringLiteral(" · ориентир");
    const QFont labelFont = canvasFont(kCanvasCaptionSize, QFont::Bold);
    const QSizeF size = textSize(labelFont, label);
    // The label is centred on the marker, then pushed inside the panel: at width 300, an 80-point
    // label for x 290 starts at 216, not 250. The outer max wins when the label is too wide, so
    // its beginning stays visible.
    const double x0 = std::max(std::min(scene.size.width() - size.width() - 4, p.x() - size.width() / 2), 4.0);
    const double y0 = std::max(std::min(scene.size.height() - size.height() - 4, p.y() + 14), 4.0);
    drawBoxedLabel(painter, labelFont, CorvasseTheme::orange(), {x0, y0}, label, QMarginsF(3, 2, 3, 2), 4, 0.82);
}

}  // namespace

void paintCanvas(QPainter& painter, const DICOMCanvasScene& scene) {
    const double width = scene.size.width(), height = scene.size.height();
    painter.fillRect(QRectF(0, 0, std::max(width, 0.0), std::max(height, 0.0)), Qt::black);
    if (!scene.bitmap || width <= 0 || height <= 0) return;
    if (scene.outOfDate) {
        // While out of date, the bitmap keeps its own size and old transform, because the scene's
        // image may already be another frame; the overlays are skipped for the same reason.
        // Without an old transform the panel stays black.
        if (!scene.previousTransform) return;
        drawBitmap(painter, *scene.bitmap, *scene.previousTransform, scene.bitmap->size());
        drawCentredText(painter, canvasFont(kCanvasCaptionSize), kYellow, QPointF(width / 2, 16),
                        QStringLiteral("Загрузка…"));
        return;
    }
    if (!scene.image) return;
    drawBitmap(painter, *scene.bitmap, scene.transform, QSizeF(scene.image->width, scene.image->height));
    const QTransform& t = scene.transform;
    if (scene.showOverlays) {
        drawOverlays(painter, scene);
        if (scene.focus && scene.reslice) drawFocusMarker(painter, scene);
        for (const DICOMAnnotation& annotation : scene.annotations)
            drawAnnotation(painter, annotation, *scene.image, t, scene.size);
    }
    const DICOMFindingsScene& findings = scene.findings;
    // An open draft, like the pending measurement below, is drawn even with overlays hidden, so
    // work in progress stays visible.
    if ((scene.showOverlays && !findings.findings.empty()) || findings.draft)
        drawFindings(painter, findings, *scene.image, t, scene.size);
    if (scene.pending) drawAnnotation(painter, *scene.pending, *scene.image, t, scene.size);
}

void drawOverlays(QPainter& painter, const DICOMCanvasScene& scene) {
    if (!scene.image) return;
    const DICOMImage& image = *scene.image;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (scene.reslice && scene.planeCursor && scene.reslice->step > 0) drawCursorCross(painter, scene);
    if (scene.referenceLine) drawReferenceLine(painter, *scene.referenceLine);

    // The reslice axes take precedence over the image's own geometry; with neither, no letters are
    // drawn.
    if (scene.reslice)
        drawOrientation(painter, scene.size, scene.transform, scene.reslice->u, scene.reslice->v, image.columnSpacing,
                        image.rowSpacing);
    else if (image.geometry)
        drawOrientation(painter, scene.size, scene.transform, image.geometry->column, image.geometry->row,
                        image.columnSpacing, image.rowSpacing);

    if (image.calibrated) {
        // Points per millimetre, from the on-screen length of one pixel step along a row: 2 points
        // at a spacing of 0.5 mm give 4. Measuring the mapped line keeps this right under rotation
        // and flips.
        const double scale = scene.transform.map(QLineF(0, 0, 1, 0)).length() / image.columnSpacing;
        drawRuler(painter, scene.size, scale, false);
        drawRuler(painter, scene.size, scale, true);
    }
    if (scene.cursor && scene.readout) drawReadout(painter, scene);
    painter.restore();
}

void drawOrientation(QPainter& painter, QSizeF size, const QTransform& transform, DICOMVector u, DICOMVector v,
                     double columnSpacing, double rowSpacing) {
    bool invertible = false;
    const QTransform inverse = transform.inverted(&invertible);
    if (!invertible) return;
    // Subtracting the mapped origin removes the pan, leaving a pure direction.
    const QPointF origin = inverse.map(QPointF(0, 0));
    const double w = size.width(), h = size.height();
    const struct {
        QPointF direction;
        QPointF place;
    } edges[] = {{{1, 0}, {w - 18, h / 2}}, {{-1, 0}, {18, h / 2}}, {{0, 1}, {w / 2, h - 18}}, {{0, -1}, {w / 2, 18}}};
    const QFont letterFont = canvasFont(12, QFont::Medium);
    for (const auto& edge : edges) {
        const QPointF step = inverse.map(edge.direction) - origin;
        // Each screen direction becomes a pixel step, then millimetres, then a patient direction.
        // The spacings matter for non-square pixels under rotation, while unit() cancels the zoom.
        // After a horizontal flip the right edge yields -u.
        const DICOMVector direction = (u * (step.x() * columnSpacing) + v * (step.y() * rowSpacing)).unit();
        const QString label = QString::fromStdString(direction.orientation());
        if (!label.isEmpty()) drawCentredText(painter, letterFont, kYellow, edge.place, label);
    }
}

std::optional<DICOMRulerSpan> rulerSpan(double k, double side) {
    if (!(k > 0) || !std::isfinite(k)) return std::nullopt;
    const double a = 0.38 * side;
    if (!(a > 24)) return std::nullopt;
    // With k = 2 and a side of 500, a is 190 points or 95 mm, so the power of ten is 10 and q is
    // 9.5. The unit becomes 50 mm, 100 points long, starting at 200 to sit centred.
    double unit = std::pow(10.0, std::floor(std::log10(a / k)));
    const double q = a / k / unit;
    if (q >= 5)
        unit *= 5;
    else if (q >= 2)
        unit *= 2;
    const double length = k * unit;
    return DICOMRulerSpan{unit, length, (side - length) / 2};
}

void drawRuler(QPainter& painter, QSizeF size, double k, bool vertical) {
    const double h = size.height();
    const auto span = rulerSpan(k, vertical ? h : size.width());
    if (!span) return;
    const double b = span->start, l = span->length;
    painter.setPen(QPen(kRulerRed, 1, Qt::SolidLine, Qt::FlatCap));
    if (vertical)
        painter.drawLine(QPointF(3, b), QPointF(3, b + l));
    else
        painter.drawLine(QPointF(b, h - 3), QPointF(b + l, h - 3));
    for (int i = 0; i <= 10; ++i) {
        // Eleven ticks mark tenths of the span, with longer ones at both ends and the middle; on a
        // 50 mm ruler they are 5 mm apart.
        const double m = i == 0 || i == 5 || i == 10 ? 6 : 3;
        const double at = b + l * i / 10;
        if (vertical)
            painter.drawLine(QPointF(3, at), QPointF(3 + m, at));
        else
            painter.drawLine(QPointF(at, h - 3), QPointF(at, h - 3 - m));
    }
    const QString label = QString::fromStdString(fmt::format("{:g} мм", span->millimetres));
    const QFont labelFont = canvasFont(10, QFont::Normal, true);
    const double th = textSize(labelFont, label).height();
    const QPointF bottomLeft = vertical ? QPointF(3, b - 3) : QPointF(b + l + 4, h - 3);
    drawText(painter, labelFont, kRulerRed, bottomLeft - QPointF(0, th), label);
}

std::optional<QString> readoutText(const DICOMImage& image, QPointF cursor) {
    const double x = cursor.x(), y = cursor.y();
    // Pixel centres lie on whole numbers, so the image reaches half a pixel beyond the first and
    // last centre. The negated test also stops NaN before the integer casts.
    if (!(x >= -0.5 && x < image.width - 0.5 && y >= -0.5 && y < image.height - 0.5) || !image.values)
        return std::nullopt;
    // Rounding -0.5 gives -1, which the clamp brings back to column 0.
    const int xi = static_cast<int>(std::clamp(std::round(x), 0.0, image.width - 1.0));
    const int yi = static_cast<int>(std::clamp(std::round(y), 0.0, image.height - 1.0));
    const size_t components = static_cast<size_t>(std::max(image.components, 1));
    const size_t index =
        (static_cast<size_t>(yi) * static_cast<size_t>(image.width) + static_cast<size_t>(xi)) * components;
    // Samples are interleaved by component, row after row; a buffer shorter than the dimensions
    // imply gives no readout instead of a read past its end.
    if (index + components > image.values->size()) return std::nullopt;
    const std::vector<float>& values = *image.values;
    std::string value;
    // Three components read as colour; for other counts the first sample is shown, and a
    // non-finite one means the point lies outside the volume.
    if (image.components == 3)
        value = fmt::format("RGB {:.0f} · {:.0f} · {:.0f}", values[index], values[index + 1], values[index + 2]);
    else if (!std::isfinite(values[index]))
        value = "вне объёма";
    else
        value = fmt::format("{:.1f} {}", values[index], image.units);
    return QString::fromStdString(fmt::format("x {}  y {}   {}", xi, yi, value));
}

}  // namespace varnholt
