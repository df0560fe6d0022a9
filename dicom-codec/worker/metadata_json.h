#pragma once
// The metadata text of one read file:
// {"tags":{...,"00020010":ts},"frames":[{...},...],"references":[...]}
// Keys are eight lower-case hex digits, values base64; ASCII, no whitespace.
#include <string>

#include <gdcmFile.h>

namespace dicom_codec {

/// Top-level elements whose text is at most this long are written to "tags".
inline constexpr size_t kMaxTagValueBytes = 65536;
/// More per-frame items than this fail with "Too many frames".
inline constexpr size_t kMaxFrames = 100000;

/// The whole metadata text. file must be owned by a gdcm::Reader (the string filter
/// keeps a smart pointer to it). Throws std::runtime_error("Too many frames").
std::string metadataJson(const gdcm::File& file);

}  // namespace dicom_codec
