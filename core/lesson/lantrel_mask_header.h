#pragma once
// The one NIfTI-1 form a lesson module's mask may take: single file, little-endian,
// three dimensions of 2…2048 voxels, at most 64 000 000 of them, unsigned 8-bit, the
// voxels right after the 352-byte header and no extension. Every byte that decides this
// is compared exactly (vox_offset as the bit pattern of 352.0f); no other field is looked at.
// The file form is checked on an open descriptor, so that the file checked is the file
// then read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace varnholt {

/// The size of the header and where the voxels start.
inline constexpr std::size_t kLantrelMaskHeaderBytes = 352;
inline constexpr std::uint64_t kLantrelMaskMaxVoxels = 64'000'000;

/// The file length that the header promises (352 + voxel count), or nothing when the
/// header is not of the accepted form.
std::optional<std::uint64_t> lantrelMaskLength(std::span<const std::uint8_t, kLantrelMaskHeaderBytes> header);

/// Whether the open descriptor is a regular file of the accepted form whose length is
/// exactly the one its header promises. Reads the header from offset 0 (the descriptor's
/// position is left as it was); every failure gives false.
bool holdsLantrelMask(int fd);

}  // namespace varnholt
