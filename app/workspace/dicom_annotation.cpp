/*
 * Decides whether placed points make a measurement and turns a complete one into its caption. The
 * caption function asks isComplete first, and the helpers rely on that, since they index the
 * points without checking the count. Points stay in pixels; the image is passed along for its
 * spacing, and its calibrated flag picks the unit shown.
 */
#include "workspace/dicom_annotation.h"

#include <cmath>
#include <numbers>

#include "volume/dicom_roi_statistics.h"

namespace varnholt {

namespace {

// An arm must be longer than this to have a direction; two clicks on one spot give length 0.
constexpr double kMinimumArm = 0.001;  // pixels

double length(QPointF a, QPointF b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

DICOMROIStatistics::Point roiPoint(QPointF point) { return {point.x(), point.y()}; }

/// The angle between two lines, 0…90 degrees whatever their directions, with the
/// image's column and row spacing applied.
double cobbAngle(const std::vector<QPointF>& p, const DICOMImage& image) {
    // Spacing is applied before the angle is taken, as unequal spacing tilts a line: with column
    // spacing 1 and row spacing 2, (0,0) to (10,5) runs at 45 degrees, not 26.6.
    const double lx = (p[1].x() - p[0].x()) * image.columnSpacing, ly = (p[1].y() - p[0].y()) * image.rowSpacing;
    const double mx = (p[3].x() - p[2].x()) * image.columnSpacing, my = (p[3].y() - p[2].y()) * image.rowSpacing;
    // Absolute cross and dot products fold the result into 0…90: directions 170 degrees apart give
    // 10. For perpendicular lines the dot product is 0, which atan2 handles without a division.
    return std::atan2(std::abs(lx * my - ly * mx), std::abs(lx * mx + ly * my)) * 180 / std::numbers::pi;
}

QString regionCaption(const DICOMAnnotation& annotation, const DICOMImage& image) {
    const auto& p = annotation.points;
    const auto statistics = DICOMROIStatistics::measure(image, p[0].x(), p[0].y(), p[1].x(), p[1].y(),
                                                        annotation.tool == DICOMMouseTool::ellipse);
    // Without statistics the caption stays empty, even though the region itself is complete.
    if (!statistics) return {};
    const QString units = QString::fromStdString(image.units);
    // asprintf reads %s as UTF-8, hence the converted units; their temporary bytes live until the
    // call ends.
    return QString::asprintf("S %.1f %s\nμ %.1f · σ %.1f %s\nmin %.1f · max %.1f", statistics->area,
                             image.calibrated ? "мм²" : "px²", statistics->mean, statistics->standardDeviation,
                             units.toUtf8().constData(), statistics->minimum, statistics->maximum);
}

}  // namespace

bool isComplete(const DICOMAnnotation& annotation) {
    const auto& p = annotation.points;
    // Guards the reads of p[0] and p[1] below; the Cobb and angle cases check the exact count
    // before they touch later points.
    if (p.size() < 2) return false;
    switch (annotation.tool) {
        case DICOMMouseTool::cobb:
            return p.size() == 4 && length(p[0], p[1]) > kMinimumArm && length(p[2], p[3]) > kMinimumArm;
        case DICOMMouseTool::angle:
            // The middle point is the vertex and belongs to both arms.
            return p.size() == 3 && length(p[0], p[1]) > kMinimumArm && length(p[1], p[2]) > kMinimumArm;
        case DICOMMouseTool::pen:
            return true;
        case DICOMMouseTool::rectangle:
        case DICOMMouseTool::ellipse:
            // Corners (3, 5) and (9, 5) differ in x only and enclose no area, so both coordinates
            // are compared.
            return p[0].x() != p[1].x() && p[0].y() != p[1].y();
        default:
            return length(p[0], p[1]) > kMinimumArm;
    }
}

QString caption(const DICOMAnnotation& annotation, const DICOMImage& image) {
    if (!isComplete(annotation)) return {};
    const auto& p = annotation.points;
    const char* uncalibrated = image.calibrated ? "" : " (px)";
    switch (annotation.tool) {
        case DICOMMouseTool::cobb:
            return QString::asprintf("Кобб %.1f°%s", cobbAngle(p, image), uncalibrated);
        case DICOMMouseTool::length: {
            const double distance = DICOMROIStatistics::distance(image, roiPoint(p[0]), roiPoint(p[1]));
            return QString::asprintf("%.2f%s", distance, image.calibrated ? " мм" : " px");
        }
        case DICOMMouseTool::angle: {
            const auto degrees = DICOMROIStatistics::angle(image, roiPoint(p[0]), roiPoint(p[1]), roiPoint(p[2]));
            return degrees ? QString::asprintf("%.1f°%s", *degrees, uncalibrated) : QString();
        }
        case DICOMMouseTool::rectangle:
        case DICOMMouseTool::ellipse:
            return regionCaption(annotation, image);
        default:
            return {};
    }
}

}  // namespace varnholt
