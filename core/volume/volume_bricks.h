#pragma once
// A coarse summary of a volume for the ray-cast to step over empty space: the largest
// finite value of each brick of 8 × 8 × 8 voxel cells. A cell is the box between the
// voxels lower … lower + 1 along each axis, as a ray sample reads it; a brick holds the
// voxels of its cells, so neighbouring bricks share a face of voxels.
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "volume/dicom_volume.h"

namespace varnholt {

struct VolumeBricks {
    static constexpr int kCellShift = 3;  // a brick is 2³ = 8 cells along each axis

    std::array<int, 3> counts{};  // bricks along x, y, z
    std::vector<float> maxima;  // brick (x, y, z) at x + counts[0] × (y + counts[1] × z); −∞ without a finite voxel
    // Every voxel is finite and at most kModerateMagnitude in magnitude, so that no blend
    // or slope of them in single precision overflows.
    bool moderate = false;
    static constexpr float kModerateMagnitude = 0x1p60f;

    size_t index(int x, int y, int z) const {
        return static_cast<size_t>(x) +
               static_cast<size_t>(counts[0]) * (static_cast<size_t>(y) + static_cast<size_t>(counts[1]) * z);
    }
};

/// The bricks of a voxel grid of the given dimensions (columns, rows, slices); each
/// axis has max(size − 1, 1) cells.
VolumeBricks volumeBricks(const std::vector<float>& values, const std::array<int, 3>& dimensions);

/// The bricks of the volume's voxels, computed on the first call for a voxel array and
/// kept while that array lives, so that a rotating view pays for them once.
std::shared_ptr<const VolumeBricks> cachedVolumeBricks(const DICOMVolume& volume);

}  // namespace varnholt
