#pragma once
// Where the pixels of a reslice fall in the voxel grid, axis by axis: the taps of the
// affine map from pixel indices to voxel coordinates, worked out once per image, per row
// or per pixel as the plane allows.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "dicom/dicom_vector.h"
#include "volume/dicom_volume.h"
#include "volume/trilinear_sample.h"

namespace varnholt {

/// The voxel coordinates of the pixels, x + (width × y), as the affine map
/// start + perRow·y + perColumn·x evaluated per axis, with each axis's grid taps: taps
/// of an axis along which a row moves but rows do not are computed once for the whole
/// image, the tap of an axis along which a row does not move once per row (one tap for
/// its pixels), the others per pixel.
/// Either way every tap is that of the coordinate the pixel's own evaluation gives (up
/// to the sign of a zero, which samples alike).
class PixelTaps {
public:
    /// Taps whose offsets step by `strides` along x, y and z: the volume's own strides
    /// when none are given.
    PixelTaps(const DICOMVolume& volume, DICOMVector start, DICOMVector perColumn, DICOMVector perRow, int width,
              std::optional<std::array<size_t, 3>> strides = std::nullopt)
        : start_{start.x, start.y, start.z},
          perColumn_{perColumn.x, perColumn.y, perColumn.z},
          perRow_{perRow.x, perRow.y, perRow.z},
          sizes_(volume.dimensions),
          width_(width) {
        const size_t columns = static_cast<size_t>(sizes_[0]);
        strides_ = strides.value_or(std::array<size_t, 3>{1, columns, columns * static_cast<size_t>(sizes_[1])});
        for (int axis = 0; axis < 3; ++axis) {
            // An axis fixed for the whole image is one a row does not move along either.
            if (perRow_[axis] != 0 || perColumn_[axis] == 0) continue;
            imageTaps_[axis].resize(static_cast<size_t>(width));
            for (int x = 0; x < width; ++x) imageTaps_[axis][static_cast<size_t>(x)] = tap(axis, x, 0);
        }
    }

    /// Fills one row's sampling of every axis: taps, and 1 when they advance per pixel,
    /// 0 when one tap serves the whole row.
    struct Row {
        std::array<std::vector<VoxelAxisTap>, 3> own;
        std::array<VoxelAxisTap, 3> shared{};  // the one tap of an axis the row does not move along
        std::array<const VoxelAxisTap*, 3> taps{};
        std::array<size_t, 3> advance{};
    };
    void fill(Row& row, int y) const {
        for (int axis = 0; axis < 3; ++axis) {
            std::vector<VoxelAxisTap>& own = row.own[static_cast<size_t>(axis)];
            if (!imageTaps_[axis].empty()) {
                row.taps[axis] = imageTaps_[axis].data();
                row.advance[axis] = 1;
            } else if (perColumn_[axis] == 0) {
                row.shared[axis] = tap(axis, 0, y);
                row.taps[axis] = &row.shared[axis];
                row.advance[axis] = 0;
            } else {
                own.resize(static_cast<size_t>(width_));
                for (int x = 0; x < width_; ++x) own[static_cast<size_t>(x)] = tap(axis, x, y);
                row.taps[axis] = own.data();
                row.advance[axis] = 1;
            }
        }
    }

    /// The taps of the pixels of every row along an axis that rows share; null when rows
    /// differ along it or a row does not move along it.
    const VoxelAxisTap* imageTaps(int axis) const {
        return imageTaps_[axis].empty() ? nullptr : imageTaps_[axis].data();
    }

    /// True when every row runs along a row of voxels: its y and z taps are shared by its
    /// pixels (the same for every row of the image).
    bool rowsAlongVoxelRows() const { return !movesAlong(1) && !movesAlong(2); }

    /// True when every row runs through the slices at one voxel of each: its x and y taps
    /// are shared by its pixels.
    bool rowsAcrossSlices() const { return !movesAlong(0) && !movesAlong(1); }

    /// True when every pixel of the image has the same x: the plane lies across the rows
    /// of voxels at one column of voxels.
    bool atOneColumn() const { return perColumn_[0] == 0 && perRow_[0] == 0; }

    /// The tap of row y along an axis a row does not move along (that of all its pixels).
    VoxelAxisTap rowTap(int axis, int y) const { return tap(axis, 0, y); }

private:
    bool movesAlong(int axis) const { return perColumn_[axis] != 0; }

    VoxelAxisTap tap(int axis, int x, int y) const {
        const double coordinate = (start_[axis] + perRow_[axis] * y) + perColumn_[axis] * x;
        return voxelAxisTap(coordinate, sizes_[axis], strides_[axis]);
    }

    std::array<double, 3> start_, perColumn_, perRow_;
    std::array<int, 3> sizes_;
    std::array<size_t, 3> strides_{};
    int width_;
    std::array<std::vector<VoxelAxisTap>, 3> imageTaps_;
};

}  // namespace varnholt
