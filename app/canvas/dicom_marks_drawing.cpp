/*
 * Paints findings, the open contour and measurements over the image, mapping image pixels to
 * screen points so that line widths, handles and labels keep their size at any zoom. drawFindings
 * filters and numbers the stored contours, then adds the draft if it belongs to the ready plane.
 * drawAnnotation strokes the outline built by shape and adds handles and a caption. pendingPreview
 * prepares an unfinished measurement that can be drawn the same way. Both drawing entry points
 * save and restore the painter, so the helpers may change pen and brush freely.
 */
#include "canvas/dicom_marks_drawing.h"

#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "canvas/dicom_paint.h"
#include "theme/corvasse_theme.h"

namespace varnholt {

namespace {

const QColor kAmber = QColor::fromRgbF(1.0f, 0.68f, 0.3f);
const QColor kMeasurementGreen = QColor::fromRgbF(0.25f, 1.0f, 0.32f);

constexpr double kHeadAngle = 0.38;  // radians either side of the shaft

QPen solidPen(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

QPen roundPen(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

std::vector<QPointF> mapped(const QTransform& transform, const std::vector<QPointF>& points) {
    std::vector<QPointF> result;
    result.reserve(points.size());
    for (const QPointF& point : points) result.push_back(transform.map(point));
    return result;
}

QPointF middle(QPointF a, QPointF b) { return (a + b) / 2; }

// Needs at least one screen point, since the label hangs on the topmost one; drawFindings skips
// empty outlines beforehand.
void drawContour(QPainter& painter, int number, const MRIFinding& finding, const std::vector<QPointF>& screen,
                 bool selected, QSizeF size, const QLocale& locale) {
    const QPolygonF outline(QList<QPointF>(screen.begin(), screen.end()));
    painter.setBrush(Qt::NoBrush);
    // The wider dark stroke goes first and leaves a rim of about 0.7 points on each side of the
    // amber line, which keeps it visible on bright tissue.
    painter.setPen(solidPen(withOpacity(Qt::black, 0.65), 2.5));
    painter.drawPolygon(outline);
    painter.setPen(solidPen(kAmber, 1.15));
    painter.drawPolygon(outline);

    const auto& calipers = finding.calipers;
    const auto count = static_cast<int>(screen.size());
    // The caliper ends are indices into the contour's points, so both are checked against the
    // count before they are used.
    if (selected && calipers.first >= 0 && calipers.first < count && calipers.second >= 0 && calipers.second < count) {
        painter.setPen(dashedPen(CorvasseTheme::mint(), 1.5, 4, 3));
        painter.drawLine(screen[static_cast<size_t>(calipers.first)], screen[static_cast<size_t>(calipers.second)]);
    }

    const QPointF top =
        *std::min_element(screen.begin(), screen.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    const QString label = findingLabel(number, finding, locale);
    const QFont labelFont = canvasFont(kCanvasCaptionSize);
    const QSizeF text = textSize(labelFont, label);
    const double w = size.width(), h = size.height();
    // Centres the label over the top point, then keeps it 4 points inside the sides. With a canvas
    // 300 wide, a label of 180 and the top at x = 280, centring gives 190 and the right limit 116,
    // so 116 is used. A label too wide for the canvas starts at 4.
    const double x0 = std::min(std::max(w - text.width() - 4, 4.0), std::max(top.x() - text.width() / 2, 4.0));
    // The label sits 5 points above the contour; near the upper edge it stops at 3 and may cover
    // the outline.
    const double y0 = std::max(std::min(h - text.height() - 3, top.y() - text.height() - 5), 3.0);
    drawBoxedLabel(painter, labelFont, kAmber, {x0, y0}, label, QMarginsF(3, 1, 3, 1), 3, 0.75);
}

void drawDraft(QPainter& painter, const FindingDraft& draft, const std::optional<QPointF>& cursor,
               const DICOMImage& image, const QTransform& transform) {
    const std::vector<QPointF> screen = mapped(transform, draft.points);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(solidPen(kAmber, 1.5));
    painter.drawPolyline(QPolygonF(QList<QPointF>(screen.begin(), screen.end())));
    if (screen.empty()) return;
    // The dashed line to the cursor previews the next edge, and is left out where the cursor is
    // off the image's samples.
    if (cursor && covered(image, *cursor)) {
        painter.setPen(dashedPen(kAmber, 1, 4, 3));
        painter.drawLine(screen.back(), transform.map(*cursor));
    }
    // The first vertex gets a larger, dark-filled ring because clicking near it closes the
    // contour; the loop below therefore starts at 1.
    painter.setPen(solidPen(kAmber, 2));
    painter.setBrush(Qt::black);
    painter.drawEllipse(screen.front(), 5, 5);
    painter.setPen(solidPen(Qt::black, 1));
    painter.setBrush(kAmber);
    for (size_t i = 1; i < screen.size(); ++i) painter.drawEllipse(screen[i], 2.5, 2.5);
    painter.setBrush(Qt::NoBrush);
}

/// The outline of a measurement in screen points, by its kind.
QPainterPath shape(const DICOMAnnotation& annotation, const std::vector<QPointF>& s, const QTransform& transform) {
    QPainterPath path;
    // Both indices are inclusive and must exist. An empty list would make size() - 1 wrap round,
    // which drawAnnotation prevents by returning early.
    const auto polyline = [&](size_t from, size_t to) {
        path.moveTo(s[from]);
        for (size_t i = from + 1; i <= to; ++i) path.lineTo(s[i]);
    };
    switch (annotation.tool) {
        case DICOMMouseTool::pen:
        case DICOMMouseTool::length:
        case DICOMMouseTool::angle:
            polyline(0, s.size() - 1);
            break;
        case DICOMMouseTool::rectangle:
        case DICOMMouseTool::ellipse: {
            if (s.size() < 2) break;
            // The box is built from image pixels and mapped as a whole, so it turns with a rotated
            // image. The two corners may come in any order: (30, 10) and (10, 40) give x 10, y 10,
            // width 20, height 30.
            const QPointF p0 = annotation.points[0], p1 = annotation.points[1];
            const QRectF box(std::min(p0.x(), p1.x()), std::min(p0.y(), p1.y()), std::abs(p0.x() - p1.x()),
                             std::abs(p0.y() - p1.y()));
            QPainterPath image;
            if (annotation.tool == DICOMMouseTool::rectangle)
                image.addRect(box);
            else
                image.addEllipse(box);
            path = transform.map(image);
            break;
        }
        case DICOMMouseTool::arrow: {
            if (s.size() < 2) break;
            polyline(0, 1);
            const double head = arrowHeadLength(QLineF(s[0], s[1]).length());
            // The arrow points at s[1], and this is the direction from the tip back to the tail.
            // For (0, 0) to (100, 0) the head is 15 long and its strokes end near (86.1, 5.6) and
            // (86.1, -5.6).
            const double back = std::atan2(s[0].y() - s[1].y(), s[0].x() - s[1].x());
            for (const double angle : {back - kHeadAngle, back + kHeadAngle}) {
                path.moveTo(s[1]);
                path.lineTo(s[1] + QPointF(std::cos(angle), std::sin(angle)) * head);
            }
            break;
        }
        case DICOMMouseTool::cobb:
            // Points pair up into two separate lines. With three points the first line alone is
            // drawn, as the third has no partner yet.
            if (s.size() >= 2) polyline(0, 1);
            if (s.size() == 4) polyline(2, 3);
            break;
        default:
            break;
    }
    return path;
}

bool hasHandles(DICOMMouseTool tool) { return tool != DICOMMouseTool::arrow && tool != DICOMMouseTool::pen; }

QString shownCaption(const DICOMAnnotation& annotation, const DICOMImage& image) {
    // A stored caption wins over one computed at drawing time.
    if (!annotation.caption.isEmpty()) return annotation.caption;
    // Region statistics are computed once, when the region is finished.
    if (annotation.tool == DICOMMouseTool::rectangle || annotation.tool == DICOMMouseTool::ellipse) return {};
    return caption(annotation, image);
}

}  // namespace

QString findingLabel(int number, const MRIFinding& finding, const QLocale& locale) {
    // Both values get one decimal in the locale's format: 12.34 and 56.78 read 12,3 and 56,8 where
    // the decimal sign is a comma.
    return QStringLiteral("Контур № %1 · макс. %2 мм · %3 мм²")
        .arg(number)
        .arg(locale.toString(finding.calipers.maximumMM, 'f', 1), locale.toString(finding.area, 'f', 1));
}

void drawFindings(QPainter& painter, const DICOMFindingsScene& scene, const DICOMImage& image,
                  const QTransform& transform, QSizeF size, const QLocale& locale) {
    // Without a ready plane nothing is drawn, not even the draft, as the pixels on screen may
    // belong to another slice.
    if (!scene.readyPlane) return;
    const FindingPlane& plane = *scene.readyPlane;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (scene.showOverlays) {
        int number = 0;
        for (const MRIFinding& finding : scene.findings) {
            if (finding.seriesID != plane.seriesID) continue;
            ++number;  // the same on every slice of the series
            const auto pixels = plane.pixels(finding.seriesID, finding.points);
            // A finding that has no pixels on this plane is skipped after it was counted, so the
            // third of the series keeps number 3 even when shown alone.
            if (!pixels || pixels->empty()) continue;
            // One vertex off the image's samples hides the whole contour, so no partial outline
            // appears.
            if (!std::all_of(pixels->begin(), pixels->end(), [&](QPointF p) { return covered(image, p); })) continue;
            drawContour(painter, number, finding, mapped(transform, *pixels), scene.selected == finding.id, size,
                        locale);
        }
    }
    // Stands outside the overlay check, so a contour being placed stays visible while stored ones
    // are hidden.
    if (scene.draft && scene.draft->plane == plane) drawDraft(painter, *scene.draft, scene.cursor, image, transform);
    painter.restore();
}

// Short arrows get a head in proportion, 8 for a length of 20; from 37.5 on it stays at 15.
double arrowHeadLength(double length) { return std::min(0.4 * length, 15.0); }

QPointF captionAnchor(const DICOMAnnotation& annotation, const std::vector<QPointF>& s) {
    if (annotation.tool == DICOMMouseTool::angle && s.size() >= 2) return s[1];
    // The middle of the dashed line that joins the two lines: (0, 0), (10, 0), (0, 20), (10, 20)
    // give (5, 0) and (5, 20), hence (5, 10).
    if (annotation.tool == DICOMMouseTool::cobb && s.size() == 4) return middle(middle(s[0], s[1]), middle(s[2], s[3]));
    return s.front();
}

std::optional<DICOMAnnotation> pendingPreview(const std::optional<DICOMAnnotation>& pending,
                                              const std::optional<QPointF>& cursor, const DICOMImage& image,
                                              bool editing) {
    if (!pending || editing || !cursor || !covered(image, *cursor)) return pending;
    const DICOMMouseTool tool = pending->tool;
    // An odd Cobb count means a line is waiting for its second end. With two points the first line
    // is complete, so the cursor is not joined to it. Other tools come back unchanged.
    if (tool != DICOMMouseTool::angle && !(tool == DICOMMouseTool::cobb && pending->points.size() % 2 == 1))
        return pending;
    // The cursor is added to a copy, so the pending measurement gains no point until one is really
    // placed.
    DICOMAnnotation preview = *pending;
    preview.points.push_back(*cursor);
    return preview;
}

void drawAnnotation(QPainter& painter, const DICOMAnnotation& annotation, const DICOMImage& image,
                    const QTransform& transform, QSizeF size) {
    if (annotation.points.empty()) return;
    const std::vector<QPointF> s = mapped(transform, annotation.points);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(roundPen(kMeasurementGreen, annotation.tool == DICOMMouseTool::arrow ? 2 : 1.5));
    painter.drawPath(shape(annotation, s, transform));
    // Joins the midpoints of the two lines, and captionAnchor puts the caption beside the middle
    // of this link.
    if (annotation.tool == DICOMMouseTool::cobb && s.size() == 4) {
        painter.setPen(dashedPen(kMeasurementGreen, 1, 4, 3));
        painter.drawLine(middle(s[0], s[1]), middle(s[2], s[3]));
    }
    if (hasHandles(annotation.tool)) {
        painter.setPen(solidPen(canvas_colour::kRed, 1.5));
        // Each cross is 8 points wide on screen, centred on the exact point.
        for (const QPointF& p : s) {
            painter.drawLine(p - QPointF(4, 0), p + QPointF(4, 0));
            painter.drawLine(p - QPointF(0, 4), p + QPointF(0, 4));
        }
    }
    const QString text = shownCaption(annotation, image);
    if (!text.isEmpty()) {
        const QPointF anchor = captionAnchor(annotation, s);
        const QFont captionFont = canvasFont(12, QFont::Medium, true);
        const QSizeF box = textSize(captionFont, text);
        const double w = size.width(), h = size.height();
        // Prefers 8 points right of the anchor but stays 6 inside the canvas: anchor 290, canvas
        // 300 and box 60 give 234 instead of 298. The outer max comes last, so a caption too wide
        // keeps its beginning in view.
        const double x0 = std::max(std::min(anchor.x() + 8, w - box.width() - 6), 6.0);
        const double y0 = std::max(std::min(anchor.y() - box.height() - 8, h - box.height() - 6), 6.0);
        drawBoxedLabel(painter, captionFont, canvas_colour::kYellow, {x0, y0}, text, QMarginsF(3, 2, 3, 2), 2, 0.65);
    }
    painter.restore();
}

}  // namespace varnholt
