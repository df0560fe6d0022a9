#pragma once
// The arithmetic of raySample (dicom_ray_sample.h), inline for the per-sample loop of the
// ray-cast: the grid's sizes and strides, the inverse matrix, window and threshold are
// read once per image, voxels are reached through pointer offsets from the sample's
// cell, and nothing is wrapped in an optional. raySample is one call of this sampler.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"
#include "volume/dicom_ray_sample.h"
#include "volume/dicom_volume.h"
#include "volume/ray_cell_lanes.h"

namespace varnholt {

namespace ray_sampler_detail {

/// The sample's cell along one axis, the coordinate clamped into the grid.
struct CellAxis {
    int lower = 0;        // index of the lower lattice point
    size_t offset = 0;    // lower × stride
    size_t up = 0;        // from the lower to the upper lattice point: stride, or 0 on a one-voxel axis
    bool before = false;  // lattice point lower − 1 exists
    bool after = false;   // lattice point lower + 2 exists
    double fraction = 0;
};

/// One axis of the voxel grid, with what every sample's cellAxis needs worked out once.
struct GridAxis {
    int size = 0;
    size_t stride = 0;
    size_t up = 0;      // CellAxis::up
    double last = 0;    // size − 1, the largest coordinate
    int lastLower = 0;  // the largest lower lattice point of a cell

    GridAxis(int size, size_t stride, bool alwaysNeighbour)
        : size(size),
          stride(stride),
          up((alwaysNeighbour || size > 1) ? stride : 0),
          last(static_cast<double>(size - 1)),
          lastLower(std::max(size - 2, 0)) {}

    /// A coordinate clamped into the grid.
    [[gnu::always_inline]] double clamp(double coordinate) const { return std::clamp(coordinate, 0.0, last); }
    /// The lower lattice point of the cell of a clamped coordinate.
    [[gnu::always_inline]] int lowerOfClamped(double clamped) const {
        return std::min(lastLower, static_cast<int>(clamped));
    }
    /// The lower lattice point of the cell of a coordinate, clamped into the grid.
    [[gnu::always_inline]] int lower(double coordinate) const { return lowerOfClamped(clamp(coordinate)); }
};

[[gnu::always_inline]] inline CellAxis cellAxis(double coordinate, const GridAxis& grid) {
    CellAxis axis;
    const double clamped = grid.clamp(coordinate);
    axis.lower = grid.lowerOfClamped(clamped);
    axis.offset = static_cast<size_t>(axis.lower) * grid.stride;
    axis.up = grid.up;
    axis.before = axis.lower >= 1;
    axis.after = axis.lower + 2 < grid.size;
    axis.fraction = clamped - axis.lower;
    return axis;
}

/// The slope along one lattice line through the cell, line(k) the line's value at the
/// lattice point lower + k (k = −1 … 2): central differences where the outer neighbour
/// exists and is finite, blended between the cell's two points.
template <bool mixes, typename Line>
[[gnu::always_inline]] inline double latticeSlope(const Line& line, const CellAxis& axis) {
    const double a = line(0);
    const double b = line(1);
    if (!std::isfinite(a) || !std::isfinite(b)) return 0;
    double atLower = b - a;
    if (axis.before) {
        const double before = line(-1);
        if (std::isfinite(before)) atLower = (b - before) / 2;
    }
    double atUpper = b - a;
    if (axis.after) {
        const double after = line(2);
        if (std::isfinite(after)) atUpper = (after - a) / 2;
    }
    return rayBlendOf<mixes>(atLower, atUpper, axis.fraction);
}

[[gnu::always_inline]] inline double hermiteSlope(double step, double outer) {
    if (!std::isfinite(outer)) return step;
    if (step * outer > 0) return 2 * step * outer / (step + outer);
    return 0;
}

/// A sample's cell read one voxel at a time, each line blended when it is asked for;
/// works at the grid's faces, where a neighbour may be missing.
struct VoxelCell {
    static constexpr bool kMixes = false;  // a fraction may snap to an end
    const float* cell;
    CellAxis x, y, z;
    size_t rowStride, planeStride;

    /// The voxel lattice point lower + k (k = −1 … 2) along an axis away from q.
    [[gnu::always_inline]] static const float* at(const float* q, const CellAxis& axis, size_t stride, int k) {
        return k < 0 ? q - stride : k == 0 ? q : k == 1 ? q + axis.up : q + 2 * stride;
    }
    [[gnu::always_inline]] double plane(int k) const {
        const float* const q = at(cell, z, planeStride, k);
        return rayBlend(rayBlend<double>(q[0], q[x.up], x.fraction),
                        rayBlend<double>(q[y.up], q[y.up + x.up], x.fraction), y.fraction);
    }
    [[gnu::always_inline]] double alongX(int k) const {
        const float* const q = at(cell, x, 1, k);
        return rayBlend(rayBlend<double>(q[0], q[y.up], y.fraction),
                        rayBlend<double>(q[z.up], q[z.up + y.up], y.fraction), z.fraction);
    }
    [[gnu::always_inline]] double alongY(int k) const {
        const float* const q = at(cell, y, rowStride, k);
        return rayBlend(rayBlend<double>(q[0], q[x.up], x.fraction),
                        rayBlend<double>(q[z.up], q[z.up + x.up], x.fraction), z.fraction);
    }
    /// The lines of the gradient: this cell itself, which blends them when asked.
    [[gnu::always_inline]] const VoxelCell& lines() const { return *this; }
};

/// A cell away from the faces, its lines blended four at a time (ray_cell_lanes.h); with
/// mixes, every fraction lies strictly between the ends.
template <bool mixes>
struct LaneCell {
    static constexpr bool kMixes = mixes;
    RayCellLanes<mixes> lanes;
    CellAxis x, y, z;
    RayLanes planes;

    struct Lines {
        RayLanes x, y;
        [[gnu::always_inline]] double alongX(int k) const { return x[k + 1]; }
        [[gnu::always_inline]] double alongY(int k) const { return y[k + 1]; }
    };

    [[gnu::always_inline]] double plane(int k) const { return planes[k + 1]; }
    [[gnu::always_inline]] Lines lines() const { return {lanes.alongX(), lanes.alongY()}; }
};

}  // namespace ray_sampler_detail

class RaySampler {
public:
    RaySampler(const DICOMVolume& volume, bool smoothSlices, const DICOMWindow& window, double threshold)
        : data_(volume.values->data()),
          rowStride_(static_cast<size_t>(volume.dimensions[0])),
          planeStride_(rowStride_ * static_cast<size_t>(volume.dimensions[1])),
          x_(volume.dimensions[0], 1, false),
          y_(volume.dimensions[1], rowStride_, false),
          z_(volume.dimensions[2], planeStride_, true),
          inverseX_(volume.inverseX),
          inverseY_(volume.inverseY),
          inverseZ_(volume.inverseZ),
          window_(window),
          ramp_(window.linearRamp()),
          threshold_(threshold),
          smoothSlices_(smoothSlices) {}

    /// The windowed value and patient-space gradient at voxel coordinates, clamped into
    /// the grid; false where raySample gives nothing (see dicom_ray_sample.h). Each
    /// line through the sample's cell is blended by itself.
    [[gnu::always_inline]] bool sample(DICOMVector voxel, DICOMRaySample& result) const {
        using namespace ray_sampler_detail;
        CellAxis ax, ay, az;
        if (!locate(voxel, ax, ay, az)) return false;
        return sampleCell(VoxelCell{cell(ax, ay, az), ax, ay, az, rowStride_, planeStride_}, result);
    }

    /// sample's result bit for bit, with the lines of a cell away from the grid's faces
    /// blended four at a time.
    [[gnu::always_inline]] bool sampleLanes(DICOMVector voxel, DICOMRaySample& result) const {
        using namespace ray_sampler_detail;
        CellAxis ax, ay, az;
        if (!locate(voxel, ax, ay, az)) return false;
        const float* const corner = cell(ax, ay, az);
        if (!(ax.before && ax.after && ay.before && ay.after && az.before && az.after))
            return sampleCell(VoxelCell{corner, ax, ay, az, rowStride_, planeStride_}, result);
        if (rayBlendMixes(ax.fraction) && rayBlendMixes(ay.fraction) && rayBlendMixes(az.fraction)) {
            const RayCellLanes<true> lanes{corner, rowStride_, planeStride_, ax.fraction, ay.fraction, az.fraction};
            return sampleCell(LaneCell<true>{lanes, ax, ay, az, lanes.planes()}, result);
        }
        const RayCellLanes<false> lanes{corner, rowStride_, planeStride_, ax.fraction, ay.fraction, az.fraction};
        return sampleCell(LaneCell<false>{lanes, ax, ay, az, lanes.planes()}, result);
    }

    /// Starts fetching the voxels a sample at these coordinates reads (4 × 4 rows of
    /// the cell's neighbourhood across y and z), so that a ray can ask for them a few
    /// samples ahead; reads nothing itself. `last` is the first row the previous call
    /// fetched: while the neighbourhood starts in the same cache line, there is nothing
    /// new to fetch.
    [[gnu::always_inline]] void prefetch(DICOMVector voxel, const float*& last) const {
        if (!std::isfinite(voxel.x) || !std::isfinite(voxel.y) || !std::isfinite(voxel.z)) return;
        const int x = std::max(x_.lower(voxel.x) - 1, 0);
        const int y = y_.lower(voxel.y), z = z_.lower(voxel.z);
        const int firstRow = std::max(y - 1, 0), rows = std::min(y + 2, y_.size - 1) - firstRow + 1;
        const int firstPlane = std::max(z - 1, 0), planes = std::min(z + 2, z_.size - 1) - firstPlane + 1;
        const float* const first = data_ + static_cast<size_t>(firstPlane) * planeStride_ +
                                   static_cast<size_t>(firstRow) * rowStride_ + static_cast<size_t>(x);
        constexpr uintptr_t kLine = 64;
        if (reinterpret_cast<uintptr_t>(first) / kLine == reinterpret_cast<uintptr_t>(last) / kLine) return;
        last = first;
        const auto fetch = [&](int rowCount, int planeCount) {
            for (int plane = 0; plane < planeCount; ++plane)
                for (int row = 0; row < rowCount; ++row)
                    __builtin_prefetch(first + static_cast<size_t>(plane) * planeStride_ +
                                       static_cast<size_t>(row) * rowStride_);
        };
        if (rows == 4 && planes == 4)
            fetch(4, 4);  // away from the faces: a fixed count the compiler unrolls
        else
            fetch(rows, planes);
    }

private:
    /// The sample's cell along each axis; false when a coordinate is not finite.
    [[gnu::always_inline]] bool locate(DICOMVector voxel, ray_sampler_detail::CellAxis& x,
                                       ray_sampler_detail::CellAxis& y, ray_sampler_detail::CellAxis& z) const {
        if (!std::isfinite(voxel.x) || !std::isfinite(voxel.y) || !std::isfinite(voxel.z)) return false;
        x = ray_sampler_detail::cellAxis(voxel.x, x_);
        y = ray_sampler_detail::cellAxis(voxel.y, y_);
        z = ray_sampler_detail::cellAxis(voxel.z, z_);
        return true;
    }

    [[gnu::always_inline]] const float* cell(const ray_sampler_detail::CellAxis& x,
                                             const ray_sampler_detail::CellAxis& y,
                                             const ray_sampler_detail::CellAxis& z) const {
        return data_ + x.offset + y.offset + z.offset;
    }

    /// The sample of a cell: its value from the slice planes lower … lower + 1 (and the
    /// planes around them for the cubic), windowed, then the gradient from the lines.
    template <class Cell>
    [[gnu::always_inline]] bool sampleCell(const Cell& cell, DICOMRaySample& result) const {
        using namespace ray_sampler_detail;
        const double lowerPlane = cell.plane(0);
        const double upperPlane = cell.plane(1);
        const double step = upperPlane - lowerPlane;
        double value = rayBlendOf<Cell::kMixes>(lowerPlane, upperPlane, cell.z.fraction);
        if (!std::isfinite(value)) return false;

        const bool cubic =
            smoothSlices_ && std::isfinite(lowerPlane) && std::isfinite(upperPlane) && lowerPlane != upperPlane;
        double cubicSlope = 0;
        if (cubic) {
            const double before = cell.z.before ? lowerPlane - cell.plane(-1) : step;
            const double after = cell.z.after ? cell.plane(2) - upperPlane : step;
            const double m0 = hermiteSlope(step, before);
            const double m1 = hermiteSlope(step, after);
            const double t = std::clamp(cell.z.fraction, 0.0, 1.0);
            const double p = 3 * step - 2 * m0 - m1;
            const double q = m0 + m1 - 2 * step;
            value = std::clamp(lowerPlane + t * (m0 + t * (p + t * q)), std::min(lowerPlane, upperPlane),
                               std::max(lowerPlane, upperPlane));
            cubicSlope = m0 + t * (2 * p + 3 * t * q);
        }

        // A plain LINEAR window is applied here, with normalized's arithmetic, instead of through a call.
        const auto stored = static_cast<float>(value);
        const double windowed = ramp_ && std::isfinite(stored) ? (*ramp_)(stored) : window_.normalized(stored);
        if (windowed <= threshold_) return false;

        const auto& lines = cell.lines();
        const double gx = latticeSlope<Cell::kMixes>([&](int k) { return lines.alongX(k); }, cell.x);
        const double gy = latticeSlope<Cell::kMixes>([&](int k) { return lines.alongY(k); }, cell.y);
        const double gz = cubic           ? cubicSlope
                          : smoothSlices_ ? 0
                                          : latticeSlope<Cell::kMixes>([&](int k) { return cell.plane(k); }, cell.z);

        result.value = windowed;
        result.gradient = inverseX_ * gx + inverseY_ * gy + inverseZ_ * gz;
        return true;
    }

    const float* data_;
    size_t rowStride_, planeStride_;
    ray_sampler_detail::GridAxis x_, y_, z_;
    DICOMVector inverseX_, inverseY_, inverseZ_;
    DICOMWindow window_;
    std::optional<DICOMLinearRamp> ramp_;
    double threshold_;
    bool smoothSlices_;
};

}  // namespace varnholt
