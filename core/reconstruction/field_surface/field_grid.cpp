/*
 * Lays evenly spaced sample positions over the part of a volume that a sphere, and an optional
 * index box, covers. The sphere is first turned into an index range on each volume axis, which is
 * clipped to the volume and the box and divided into steps by its length in patient space. Each
 * position is then stored as two voxel offsets and a weight, so that sampling needs no further
 * rounding or bounds checks along an axis.
 */
#include "reconstruction/field_surface/field_grid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace varnholt {

namespace {

constexpr double kUpperSnap = 0.99999999;  // a position this close below a voxel counts as that voxel
constexpr double kLowerSnap = 1e-8;        // weights below this count as 0

/// The ticks of one axis over [lo, hi] of an axis of n voxels with the given stride.
FieldAxis makeAxis(double lo, double hi, int count, int n, std::ptrdiff_t stride) {
    FieldAxis axis;
    axis.start = lo;
    axis.step = (hi - lo) / count;
    axis.ticks.reserve(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        // Rounding in step * i could carry the last position past hi, hence the cap.
        const double p = std::min(lo + axis.step * i, hi);
        const double t = std::trunc(p);
        const double f = p - t;
        const std::ptrdiff_t lower = static_cast<std::ptrdiff_t>(t);
        // A position of 6.999999995 has f = 0.999999995, so it becomes voxel 7 with weight 0
        // rather than a blend of 6 and 7.
        std::ptrdiff_t index = f > kUpperSnap ? lower + 1 : lower;
        index = std::min<std::ptrdiff_t>(index, n - 1);
        // At the last voxel next equals index, so no offset leaves the axis.
        const std::ptrdiff_t next = std::min<std::ptrdiff_t>(n - 1, index + 1);
        const double weight = index == lower && f >= kLowerSnap ? f : 0;
        axis.ticks.push_back({index * stride, next * stride, weight});
    }
    return axis;
}

}  // namespace

std::optional<FieldGrid> FieldGrid::make(const DICOMVolume& volume, const DICOMVector& center, double radius, int cells,
                                         const std::optional<std::vector<FieldRange>>& bounds) {
    const DICOMVector offset = center - volume.origin;
    const std::array<double, 3> c{offset.dot(volume.inverseX), offset.dot(volume.inverseY),
                                  offset.dot(volume.inverseZ)};
    if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2])) return std::nullopt;

    const std::array<DICOMVector, 3> steps{volume.xStep, volume.yStep, volume.zStep};
    const double det = volume.xStep.dot(volume.yStep.cross(volume.zStep));
    // Half the sphere's extent in index units: the radius over the spacing of the voxel planes.
    // With perpendicular axes, radius 10 and step length 2 give 5; oblique axes give more than
    // radius / step length.
    const std::array<double, 3> reach{radius * volume.yStep.cross(volume.zStep).length() / std::abs(det),
                                      radius * volume.zStep.cross(volume.xStep).length() / std::abs(det),
                                      radius * volume.xStep.cross(volume.yStep).length() / std::abs(det)};
    const bool bounded = bounds && bounds->size() == 3;

    double span = 2 * radius;
    if (bounded) {
        double largest = 0;
        for (int a = 0; a < 3; ++a)
            largest = std::max(largest, ((*bounds)[a].upper - (*bounds)[a].lower) * steps[a].length());
        span = std::min(span, largest);
    }

    const auto [columns, rows, slices] = volume.dimensions;
    const std::array<int, 3> sizes{columns, rows, slices};
    // Widened before the product, which could overflow int.
    const std::array<std::ptrdiff_t, 3> strides{1, columns, std::ptrdiff_t{columns} * rows};
    std::array<FieldAxis, 3> axes;
    for (int a = 0; a < 3; ++a) {
        const int n = sizes[a];
        double lo = std::max(0.0, c[a] - reach[a]);
        double hi = std::min(static_cast<double>(n - 1), c[a] + reach[a]);
        if (bounded) {
            lo = std::max(lo, (*bounds)[a].lower);
            hi = std::min(hi, (*bounds)[a].upper);
        }
        // The reach needs its own test: with a zero det it is infinite or NaN, and the clamps
        // above would turn that into the full axis.
        if (!(lo < hi) || !std::isfinite(reach[a])) return std::nullopt;
        // An axis covering 50 of a span of 200 with 100 cells gets 25 steps. Oblique axes can be
        // longer than the span, hence the cap at cells.
        const double raw = std::ceil(steps[a].length() * (hi - lo) * cells / span);
        const int count = raw >= 2 ? static_cast<int>(std::min(raw, static_cast<double>(cells))) : std::min(cells, 2);
        axes[a] = makeAxis(lo, hi, count, n, strides[a]);
    }

    FieldGrid grid;
    grid.x = std::move(axes[0]);
    grid.y = std::move(axes[1]);
    grid.z = std::move(axes[2]);
    grid.start = volume.origin + volume.xStep * grid.x.start + volume.yStep * grid.y.start +
                 volume.zStep * grid.z.start - center;
    grid.dx = volume.xStep * grid.x.step;
    grid.dy = volume.yStep * grid.y.step;
    grid.dz = volume.zStep * grid.z.step;
    grid.center = center;
    grid.radiusSquared = radius * radius;
    grid.reflected = det < 0;
    return grid;
}

}  // namespace varnholt
