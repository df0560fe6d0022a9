#pragma once
// The arithmetic of raySample (dicom_ray_sample.h), inline for the per-sample loop of the
// ray-cast: the grid's sizes and strides, the inverse matrix, window and threshold are
// read once per image, voxels are reached through pointer offsets from the sample's
// cell, and nothing is wrapped in an optional. raySample is one call of this sampler.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"
#include "volume/dicom_ray_sample.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace ray_sampler_detail {

/// Linear blend snapping fractions within 1e-7 of a lattice point to that point.
[[gnu::always_inline]] inline double blend(double a, double b, double t) {
    if (t <= 0.0000001) return a;
    if (t >= 0.9999999) return b;
    return a + t * (b - a);
}

/// The sample's cell along one axis, the coordinate clamped into the grid.
struct CellAxis {
    int lower = 0;        // index of the lower lattice point
    size_t offset = 0;    // lower × stride
    size_t up = 0;        // from the lower to the upper lattice point: stride, or 0 on a one-voxel axis
    bool before = false;  // lattice point lower − 1 exists
    bool after = false;   // lattice point lower + 2 exists
    double fraction = 0;
};

[[gnu::always_inline]] inline CellAxis cellAxis(double coordinate, int size, size_t stride, bool alwaysNeighbour) {
    CellAxis axis;
    const double clamped = std::clamp(coordinate, 0.0, static_cast<double>(size - 1));
    axis.lower = std::min(std::max(size - 2, 0), static_cast<int>(clamped));
    axis.offset = static_cast<size_t>(axis.lower) * stride;
    axis.up = (alwaysNeighbour || size > 1) ? stride : 0;
    axis.before = axis.lower >= 1;
    axis.after = axis.lower + 2 < size;
    axis.fraction = clamped - axis.lower;
    return axis;
}

/// The slope along one lattice line through the cell, f(q) the line's value at the
/// lattice point q: central differences where the outer neighbour exists and is finite,
/// blended between the cell's two points.
template <typename Line>
[[gnu::always_inline]] inline double latticeSlope(const Line& f, const float* lower, const CellAxis& axis,
                                                  size_t stride) {
    const double a = f(lower);
    const double b = f(lower + axis.up);
    if (!std::isfinite(a) || !std::isfinite(b)) return 0;
    double atLower = b - a;
    if (axis.before) {
        const double before = f(lower - stride);
        if (std::isfinite(before)) atLower = (b - before) / 2;
    }
    double atUpper = b - a;
    if (axis.after) {
        const double after = f(lower + 2 * stride);
        if (std::isfinite(after)) atUpper = (after - a) / 2;
    }
    return blend(atLower, atUpper, axis.fraction);
}

[[gnu::always_inline]] inline double hermiteSlope(double step, double outer) {
    if (!std::isfinite(outer)) return step;
    if (step * outer > 0) return 2 * step * outer / (step + outer);
    return 0;
}

}  // namespace ray_sampler_detail

class RaySampler {
public:
    RaySampler(const DICOMVolume& volume, bool smoothSlices, const DICOMWindow& window, double threshold)
        : data_(volume.values->data()),
          columns_(volume.dimensions[0]),
          rows_(volume.dimensions[1]),
          slices_(volume.dimensions[2]),
          rowStride_(static_cast<size_t>(columns_)),
          planeStride_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_)),
          inverseX_(volume.inverseX),
          inverseY_(volume.inverseY),
          inverseZ_(volume.inverseZ),
          window_(window),
          ramp_(window.linearRamp()),
          threshold_(threshold),
          smoothSlices_(smoothSlices) {}

    /// The windowed value and patient-space gradient at voxel coordinates, clamped into
    /// the grid; false where raySample gives nothing (see dicom_ray_sample.h).
    [[gnu::always_inline]] bool sample(DICOMVector voxel, DICOMRaySample& result) const {
        using namespace ray_sampler_detail;
        if (!std::isfinite(voxel.x) || !std::isfinite(voxel.y) || !std::isfinite(voxel.z)) return false;
        const CellAxis ax = cellAxis(voxel.x, columns_, 1, false);
        const CellAxis ay = cellAxis(voxel.y, rows_, rowStride_, false);
        const CellAxis az = cellAxis(voxel.z, slices_, planeStride_, true);
        const float* const cell = data_ + ax.offset + ay.offset + az.offset;
        const size_t dx = ax.up, dy = ay.up, dz = az.up;

        // Values blended along x first, then y (a plane), or y then z (alongX), or x then z (alongY).
        const auto planeValue = [&](const float* q) {
            return blend(blend(q[0], q[dx], ax.fraction), blend(q[dy], q[dy + dx], ax.fraction), ay.fraction);
        };
        const double lowerPlane = planeValue(cell);
        const double upperPlane = planeValue(cell + dz);
        const double step = upperPlane - lowerPlane;
        double value = blend(lowerPlane, upperPlane, az.fraction);
        if (!std::isfinite(value)) return false;

        const bool cubic =
            smoothSlices_ && std::isfinite(lowerPlane) && std::isfinite(upperPlane) && lowerPlane != upperPlane;
        double cubicSlope = 0;
        if (cubic) {
            const double before = az.before ? lowerPlane - planeValue(cell - planeStride_) : step;
            const double after = az.after ? planeValue(cell + 2 * planeStride_) - upperPlane : step;
            const double m0 = hermiteSlope(step, before);
            const double m1 = hermiteSlope(step, after);
            const double t = std::clamp(az.fraction, 0.0, 1.0);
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

        const auto alongX = [&](const float* q) {
            return blend(blend(q[0], q[dy], ay.fraction), blend(q[dz], q[dz + dy], ay.fraction), az.fraction);
        };
        const auto alongY = [&](const float* q) {
            return blend(blend(q[0], q[dx], ax.fraction), blend(q[dz], q[dz + dx], ax.fraction), az.fraction);
        };
        const double gx = latticeSlope(alongX, cell, ax, 1);
        const double gy = latticeSlope(alongY, cell, ay, rowStride_);
        const double gz = cubic ? cubicSlope : smoothSlices_ ? 0 : latticeSlope(planeValue, cell, az, planeStride_);

        result.value = windowed;
        result.gradient = inverseX_ * gx + inverseY_ * gy + inverseZ_ * gz;
        return true;
    }

    /// Starts fetching the voxels a sample at these coordinates reads (4 × 4 rows of
    /// the cell's neighbourhood across y and z), so that a ray can ask for them a few
    /// samples ahead; reads nothing itself.
    [[gnu::always_inline]] void prefetch(DICOMVector voxel) const {
        const auto lower = [](double coordinate, int size) {
            const double clamped = std::clamp(coordinate, 0.0, static_cast<double>(size - 1));
            return std::min(std::max(size - 2, 0), static_cast<int>(clamped));
        };
        if (!std::isfinite(voxel.x) || !std::isfinite(voxel.y) || !std::isfinite(voxel.z)) return;
        const int x = std::max(lower(voxel.x, columns_) - 1, 0);
        const int y = lower(voxel.y, rows_), z = lower(voxel.z, slices_);
        for (int plane = std::max(z - 1, 0); plane <= std::min(z + 2, slices_ - 1); ++plane)
            for (int row = std::max(y - 1, 0); row <= std::min(y + 2, rows_ - 1); ++row)
                __builtin_prefetch(data_ + static_cast<size_t>(plane) * planeStride_ +
                                   static_cast<size_t>(row) * rowStride_ + static_cast<size_t>(x));
    }

private:
    const float* data_;
    int columns_, rows_, slices_;
    size_t rowStride_, planeStride_;
    DICOMVector inverseX_, inverseY_, inverseZ_;
    DICOMWindow window_;
    std::optional<DICOMLinearRamp> ramp_;
    double threshold_;
    bool smoothSlices_;
};

}  // namespace varnholt
