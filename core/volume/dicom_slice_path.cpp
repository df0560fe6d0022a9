/*
 * Finds how far a tilted plane can move along its normal, in millimetres from the crosshair, while
 * the moved point stays within the voxel range. slicePath intersects the line through the
 * crosshair with the box one voxel axis at a time, and the path's methods map between offsets,
 * fractions and patient points.
 */
#include "volume/dicom_slice_path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "volume/dicom_plane_axes.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

constexpr double kBorderSnap = 0.0000001;
constexpr double kParallelLimit = 1e-12;

}  // namespace

double DICOMSlicePath::fraction() const {
    // For a range of -30 to 90 the crosshair sits at 30 / 120 = 0.25. A path without length
    // reports the middle.
    const double span = range.upper - range.lower;
    if (!(span > 0)) return 0.5;
    return std::clamp(-range.lower / span, 0.0, 1.0);
}

DICOMVector DICOMSlicePath::pointAtOffset(double offset) const {
    // std::clamp needs lower <= upper, which slicePath checks before it returns a path.
    const double t = std::clamp(std::isfinite(offset) ? offset : 0.0, range.lower, range.upper);
    return crosshair + normal * t;
}

DICOMVector DICOMSlicePath::pointAtFraction(double value) const {
    const double a = std::clamp(std::isfinite(value) ? value : fraction(), 0.0, 1.0);
    // Inverse of fraction(): in the range -30 to 90, the value 0.25 gives offset 0, the crosshair.
    return pointAtOffset(range.lower * (1 - a) + range.upper * a);
}

std::optional<DICOMSlicePath> slicePath(const DICOMVolume& volume, DICOMPlane plane, DICOMVector crosshair, double yaw,
                                        double pitch, std::optional<DICOMSliceRange> sourceSlices) {
    const std::optional<DICOMPlaneAxes> axes = tiltedAxes(plane, yaw, pitch);
    if (!axes || !std::isfinite(crosshair.x) || !std::isfinite(crosshair.y) || !std::isfinite(crosshair.z))
        return std::nullopt;
    const DICOMVector normal = axes->normal.unit();
    const DICOMVector p = volume.voxel(crosshair);
    const DICOMVector d = volume.voxelDisplacement(normal);
    const std::array<double, 3> position{p.x, p.y, p.z};
    const std::array<double, 3> perMillimetre{d.x, d.y, d.z};

    double lower = -std::numeric_limits<double>::infinity();
    double upper = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
        const int last = volume.dimensions[static_cast<size_t>(a)] - 1;
        int lo = 0, hi = last;
        // Source slices narrow only the third voxel axis and cannot extend it beyond the volume.
        if (a == 2 && sourceSlices) {
            if (sourceSlices->lower >= 0) lo = sourceSlices->lower;
            if (sourceSlices->upper < last) hi = sourceSlices->upper;
        }
        if (hi < lo) return std::nullopt;
        double q = position[static_cast<size_t>(a)] - lo;
        const double w = static_cast<double>(hi) - lo;
        const double rate = perMillimetre[static_cast<size_t>(a)];
        if (!std::isfinite(q) || !std::isfinite(rate)) return std::nullopt;
        // Snapping lets a crosshair on the border count as inside despite rounding.
        if (std::abs(q) <= kBorderSnap)
            q = 0;
        else if (std::abs(q - w) <= kBorderSnap)
            q = w;
        if (std::abs(rate) > kParallelLimit) {
            // With q = 20, w = 100 and rate 0.5, the ends lie at 160 and -40 mm. A negative rate
            // swaps them, hence the min and max below.
            const double toEnd = (w - q) / rate, toStart = -q / rate;
            lower = std::max(lower, std::min(toEnd, toStart));
            upper = std::min(upper, std::max(toEnd, toStart));
        } else if (!(q >= 0 && q <= w)) {
            // The line never leaves its position on this axis, so starting outside means it never
            // enters the box.
            return std::nullopt;
        }
    }
    // The limits stay infinite if no axis bounded the line, and cross if the line misses the box.
    if (!std::isfinite(lower) || !std::isfinite(upper) || !(lower <= upper)) return std::nullopt;
    return DICOMSlicePath{crosshair, normal, {lower, upper}};
}

}  // namespace varnholt
