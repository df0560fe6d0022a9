#pragma once
// A real acquired 512 × 512 CT slice for the decode benchmarks, whose content (noise,
// edges, the padding around the body) a drawn phantom does not have: pydicom's
// 693_J2KI.dcm, decompressed and brought to 12 bits stored, unsigned, in explicit VR
// little endian, so that every syntax the benchmarks compare (JPEG extended and
// near-lossless JPEG-LS among them) can encode it.
#include <filesystem>

namespace varnholt {

/// Writes the slice to `output`, with scratch files beside it. Throws
/// std::runtime_error when a tool fails.
void writeRealCTSlice(const std::filesystem::path& output);

}  // namespace varnholt
