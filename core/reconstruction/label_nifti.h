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
/// The same of a file read in two pieces: `head`, its first bytes (the header and its
/// extension flags, MRISegmentation::kNIfTIHeadBytes, when they are read apart), and
/// `rest`, all the others. Where the file holds bytes in the volume's own voxel order (a
/// mask saved on the series grid as it is stored), the buffer of `rest` becomes the mask,
/// its voxels moved to its front where padding precedes them, instead of a new buffer.
std::vector<uint8_t> decodeLabelNIfTI(std::span<const uint8_t> head, std::vector<uint8_t>&& rest,
                                      const DICOMVolume& volume, std::stop_token stop = {});

}  // namespace varnholt
