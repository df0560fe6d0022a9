#include <cmath>
#include <cstdlib>

#include "field/field_settings.h"

namespace varnholt {

namespace {

/// The unit area vector of the contour about its centre: summed in single precision, and
/// again in double when the single-precision sum overflows or vanishes; (0, 0, 1) when no
/// plane can be found at all.
FieldVector contourNormal(const MRIFinding& finding) {
    const std::vector<DICOMVector>& points = finding.points;
    FieldVector area;
    for (std::size_t i = 0; i < points.size(); ++i)
        area = area +
               fieldPoint(points[i], finding.center).cross(fieldPoint(points[(i + 1) % points.size()], finding.center));
    const float squared = area.lengthSquared();
    if (std::isfinite(squared) && squared > 0) return area * (1 / std::sqrt(squared));

    // The field mapping is a rotation, so the patient-space area vector maps to the field one.
    DICOMVector wide;
    for (std::size_t i = 0; i < points.size(); ++i)
        wide = wide + (points[i] - finding.center).cross(points[(i + 1) % points.size()] - finding.center);
    const DICOMVector unit = wide.unit();
    if (unit == DICOMVector::zero()) return {0, 0, 1};
    return fieldDirection(unit);
}

FieldVector normalised(FieldVector v) { return v * (1 / v.length()); }

}  // namespace

FieldMatrix fieldBasis(const MRIFinding& finding) {
    FieldVector n = contourNormal(finding);
    // The largest component decides the sign; z wins a tie with x or y, y a tie with x.
    const float ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
    const float largest = az >= ax && az >= ay ? n.z : ay >= ax ? n.y : n.x;
    if (largest < 0) n = -n;
    const FieldVector reference = std::abs(n.y) > 0.92f ? FieldVector{0, 0, -1} : FieldVector{0, 1, 0};
    const FieldVector u = normalised(reference.cross(n));
    return {{u, n.cross(u), n}};
}

}  // namespace varnholt
