#pragma once
// Reslicing a plane that lies at one column of voxels: the untilted sagittal plane, or
// one tilted about x. Every pixel blends the same two neighbouring voxels of each row of
// voxels it crosses, rows that lie a row of voxels apart (a power of two that puts them
// in a few cache sets): the blends along x of every row are worked out first, slice
// after slice, each voxel read once, and the rows of pixels then blend those along y
// and z. Bit for bit blendVoxelTaps at every pixel.
#include <array>
#include <cstddef>
#include <functional>
#include <stop_token>

#include "volume/dicom_volume.h"
#include "volume/reslice_pixel_taps.h"
#include "volume/trilinear_sample.h"

namespace varnholt {

/// Runs body(0) … body(units − 1), on one thread or several.
using ResliceUnits = std::function<void(int units, const std::function<void(int unit)>& body)>;

/// Told, on the thread that wrote them, that rows first … first + count − 1 of the output
/// are complete: for work on each row while it is still in that thread's caches.
using ResliceRowsWritten = std::function<void(int first, int count)>;

/// The strides of the taps into the blends along x: rows 1 apart, slices a slice of rows.
std::array<size_t, 3> atOneColumnStrides(const DICOMVolume& volume);

/// Fills the width × height pixels of out, telling `written` (when set) of every row.
/// `column` is the x tap of every pixel (inside the grid); `blendTaps` the pixels' taps
/// with atOneColumnStrides. Throws Cancelled once stop is requested.
void blendPlaneAtOneColumn(const VoxelGrid& grid, const VoxelAxisTap& column, const PixelTaps& blendTaps, float* out,
                           int width, int height, std::stop_token stop, const ResliceUnits& run,
                           const ResliceRowsWritten& written = {});

}  // namespace varnholt
