#include "canvas/dicom_reference.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnholt {

namespace {

/// The axes dual to a plane's column and row directions: (p − o)·ĉ is the distance along
/// the columns even when the two directions are not at right angles.
struct DualAxes {
    DICOMVector column;
    DICOMVector row;
};
DualAxes dualAxes(const DICOMGeometry& g) {
    const double s = g.column.dot(g.row);
    const double d = 1 - s * s;
    return {(g.column - g.row * s) * (1 / d), (g.row - g.column * s) * (1 / d)};
}

/// Narrows [tmin, tmax] to the part of the line P + t·e inside one image; false when the
/// line runs parallel to a pair of edges outside them.
bool clip(const DICOMImage& image, DICOMVector p, DICOMVector e, double& tmin, double& tmax) {
    const DICOMGeometry& g = *image.geometry;
    const DualAxes dual = dualAxes(g);
    const auto axis = [&](const DICOMVector& hat, double spacing, int count) {
        const double rate = e.dot(hat);
        const double start = (p - g.origin).dot(hat);
        const double low = -0.5 * spacing, high = spacing * (count - 0.5);
        if (std::abs(rate) < 0.0000000001) return start >= low && start <= high;
        const double a = (low - start) / rate, b = (high - start) / rate;
        tmin = std::max(tmin, std::min(a, b));
        tmax = std::min(tmax, std::max(a, b));
        return true;
    };
    return axis(dual.column, g.columnSpacing, image.width) && axis(dual.row, g.rowSpacing, image.height);
}

bool usable(const DICOMImage& image) {
    return image.geometry && image.calibrated && image.width > 0 && image.height > 0;
}

}  // namespace

std::optional<std::pair<QPointF, QPointF>> DICOMReference::segment(const DICOMImage& shown, const DICOMImage& other,
                                                                   const QTransform& transform) {
    if (!usable(shown) || !usable(other)) return std::nullopt;
    const DICOMGeometry& a = *shown.geometry;
    const DICOMGeometry& b = *other.geometry;
    const DICOMVector nA = a.normal(), nB = b.normal();
    const DICOMVector m = nA.cross(nB);
    if (m.length() <= 0.000001) return std::nullopt;
    const DICOMVector e = m.unit();
    const double q = nA.dot(nB);
    const DICOMVector g = nB - nA * q;
    const DICOMVector p = a.origin + g * (nB.dot(b.origin - a.origin) / g.dot(g));
    if (!p.isFinite()) return std::nullopt;

    double tmin = -std::numeric_limits<double>::infinity();
    double tmax = std::numeric_limits<double>::infinity();
    if (!clip(shown, p, e, tmin, tmax) || !clip(other, p, e, tmin, tmax)) return std::nullopt;
    if (!std::isfinite(tmin) || !std::isfinite(tmax) || tmin >= tmax) return std::nullopt;

    const DualAxes dual = dualAxes(a);
    const auto toScreen = [&](double t) {
        const DICOMVector d = p + e * t - a.origin;
        return transform.map(QPointF(d.dot(dual.column) / a.columnSpacing, d.dot(dual.row) / a.rowSpacing));
    };
    return std::pair{toScreen(tmin), toScreen(tmax)};
}

}  // namespace varnholt
