#pragma once
// The strict reader of NIfTI-1 label files: one uncompressed single file, unscaled
// integer labels 0 … 255, no extension, millimetres, and a scanner matrix that puts every
// file voxel on a voxel of the series. Used by MRISegmentation only.
#include <cstdint>
#include <span>
#include <stop_token>
#include <vector>

namespace varnholt {

struct DICOMVolume;

/// The mask of the file in the volume's voxel order. Throws DICOMError with the reason,
/// or Cancelled (at the start, after the geometry checks and once per file row).
std::vector<uint8_t> decodeLabelNIfTI(std::span<const uint8_t> file, const DICOMVolume& volume,
                                      std::stop_token stop = {});

}  // namespace varnholt
