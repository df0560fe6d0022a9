/*
 * Builds the tilted frame of a plane: the angles are reduced and turned into radians, the three
 * rotated unit axes are formed, and each plane takes two for its image and one as normal.
 */
#include "volume/dicom_plane_axes.h"

#include <cmath>

namespace varnholt {

namespace {

double radians(double degrees) {
    constexpr double kPi = 3.141592653589793;
    // The remainder is exact and lies within -180 to 180, so 370 degrees become 10 before any
    // rounding.
    return std::remainder(degrees, 360.0) * (kPi / 180);
}

}  // namespace

std::optional<DICOMPlaneAxes> tiltedAxes(DICOMPlane plane, double yaw, double pitch) {
    if (!std::isfinite(yaw) || !std::isfinite(pitch)) return std::nullopt;
    const double psi = radians(yaw), theta = radians(pitch);
    const double cosPsi = std::cos(psi), sinPsi = std::sin(psi);
    const double cosTheta = std::cos(theta), sinTheta = std::sin(theta);
    // The rotated unit axes R·e1, R·e2, R·e3.
    const DICOMVector e1(cosPsi, 0, -sinPsi);
    const DICOMVector e2(sinPsi * sinTheta, cosTheta, cosPsi * sinTheta);
    const DICOMVector e3(sinPsi * cosTheta, -sinTheta, cosPsi * cosTheta);
    // At zero angles this points along -z, matching planeV for the coronal and sagittal planes.
    const DICOMVector minusE3(-e3.x, -e3.y, -e3.z);
    switch (plane) {
        case DICOMPlane::axial:
            return DICOMPlaneAxes{e1, e2, e3};
        case DICOMPlane::coronal:
            return DICOMPlaneAxes{e1, minusE3, e2};
        case DICOMPlane::sagittal:
            return DICOMPlaneAxes{e2, minusE3, e1};
    }
    return std::nullopt;
}

}  // namespace varnholt
