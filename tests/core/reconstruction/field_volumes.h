#pragma once
// Volumes and masks made in memory for the surface tests: any voxel value function on a
// grid with any index axes (left-handed ones included), and a ball as a mask or as a
// smooth intensity.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dicom/dicom_vector.h"
#include "volume/dicom_volume.h"

namespace varnholt {

struct FieldAxes {
    DICOMVector origin;
    DICOMVector xStep{1, 0, 0};
    DICOMVector yStep{0, 1, 0};
    DICOMVector zStep{0, 0, 1};
};

/// The volume of nx × ny × nz voxels with the value of each voxel (column, row, slice).
inline DICOMVolume fieldVolume(int nx, int ny, int nz, const std::function<float(int x, int y, int z)>& value,
                               const FieldAxes& axes = {}) {
    DICOMVolume volume;
    volume.dimensions = {nx, ny, nz};
    volume.origin = axes.origin;
    volume.xStep = axes.xStep;
    volume.yStep = axes.yStep;
    volume.zStep = axes.zStep;
    const double det = axes.xStep.dot(axes.yStep.cross(axes.zStep));
    volume.inverseX = axes.yStep.cross(axes.zStep) / det;
    volume.inverseY = axes.zStep.cross(axes.xStep) / det;
    volume.inverseZ = axes.xStep.cross(axes.yStep) / det;
    std::vector<float> values;
    values.reserve(static_cast<size_t>(nx) * ny * nz);
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) values.push_back(value(x, y, z));
    volume.values = std::make_shared<const std::vector<float>>(std::move(values));
    for (int k = 0; k < 8; ++k)
        volume.corners[static_cast<size_t>(k)] = axes.origin + axes.xStep * ((k & 1) ? nx - 1 : 0) +
                                                 axes.yStep * ((k & 2) ? ny - 1 : 0) +
                                                 axes.zStep * ((k & 4) ? nz - 1 : 0);
    return volume;
}

/// The patient position of a voxel centre.
inline DICOMVector voxelPoint(const DICOMVolume& volume, double x, double y, double z) {
    return volume.origin + volume.xStep * x + volume.yStep * y + volume.zStep * z;
}

/// Per voxel of the volume, `label` within `radius` mm of `center` and 0 elsewhere.
inline std::vector<std::uint8_t> ballMask(const DICOMVolume& volume, const DICOMVector& center, double radius,
                                          std::uint8_t label) {
    std::vector<std::uint8_t> mask;
    const auto [nx, ny, nz] = volume.dimensions;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                mask.push_back((voxelPoint(volume, x, y, z) - center).length() <= radius ? label : 0);
    return mask;
}

/// A bright ball: n³ voxels with the given axes whose value is kBallPeak minus the
/// distance in mm from `center`, so that the iso-surface at kBallPeak − r is the sphere of
/// radius r round it, with the inside (level <= value) in the ball.
constexpr double kBallPeak = 100;

inline DICOMVolume ballVolume(int n, const DICOMVector& center, const FieldAxes& axes = {}) {
    return fieldVolume(
        n, n, n,
        [&](int x, int y, int z) {
            const DICOMVector p = axes.origin + axes.xStep * x + axes.yStep * y + axes.zStep * z;
            return static_cast<float>(kBallPeak - (p - center).length());
        },
        axes);
}

}  // namespace varnholt
