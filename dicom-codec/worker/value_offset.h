#pragma once
// Where an element's value starts in a file, for checks against the file's size.
#include <cstdint>
#include <optional>

#include <gdcmTag.h>

namespace dicom_codec {

/// The file offset of the value of the top-level element tag, found by reading path
/// again up to that element without its value; nothing when the reader cannot tell.
std::optional<uint64_t> valueOffset(const char* path, const gdcm::Tag& tag);

}  // namespace dicom_codec
