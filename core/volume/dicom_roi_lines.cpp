// The line measurements of DICOMROIStatistics: calibrated length and angle.
#include <algorithm>
#include <cmath>

#include "volume/dicom_roi_statistics.h"

namespace varnholt {

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

double DICOMROIStatistics::distance(const DICOMImage& image, Point from, Point to) {
    // Each axis is scaled before the root: 3 columns and 4 rows at 0.5 mm give 2.5 mm.
    return std::hypot((from.x - to.x) * image.columnSpacing, (from.y - to.y) * image.rowSpacing);
}

std::optional<double> DICOMROIStatistics::angle(const DICOMImage& image, Point a, Point vertex, Point b) {
    // The legs are converted to physical lengths first, since unequal spacings would distort an
    // angle measured in pixels.
    const Point first{(a.x - vertex.x) * image.columnSpacing, (a.y - vertex.y) * image.rowSpacing};
    const Point second{(b.x - vertex.x) * image.columnSpacing, (b.y - vertex.y) * image.rowSpacing};
    const double lengths = std::hypot(first.x, first.y) * std::hypot(second.x, second.y);
    if (!(lengths > 0 && std::isfinite(lengths))) return std::nullopt;
    const double dot = first.x * second.x + first.y * second.y;
    // Rounding can carry the cosine slightly past ±1, where acos would return NaN.
    return std::acos(std::clamp(dot / lengths, -1.0, 1.0)) * 180 / kPi;
}

}  // namespace varnholt
