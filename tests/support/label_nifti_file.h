#pragma once
// A NIfTI-1 label file on the grid of a series volume, written by nibabel (Debian's
// /usr/bin/python3 with python3-nibabel), as a doctor's segmentation tool would leave it.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "volume/dicom_volume.h"

namespace varnholt {

/// Writes `labels`, one per voxel of `grid` in its voxel order (columns fastest, then
/// rows, then slices), as an uncompressed single-file NIfTI-1 of unsigned bytes in
/// millimetres whose sform and qform (both scanner coordinates) put every file voxel on
/// the voxel of `grid` it came from. False when the labels do not fill the grid or
/// Python fails.
bool writeLabelNIfTI(const std::filesystem::path& file, const DICOMVolume& grid,
                     const std::vector<std::uint8_t>& labels);

}  // namespace varnholt
