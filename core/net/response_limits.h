#pragma once
// Sizes a download body writer accepts, and the size check made after each write.
#include <cstdint>
#include <optional>

namespace varnholt {

namespace ResponseLimits {

inline constexpr int64_t kMaximumFileBytes = 1'024'000'000;  // any DICOM file, and a part's Content-Length
inline constexpr int kMaximumParts = 50'000;
inline constexpr size_t kMaximumBoundaryBytes = 70;
inline constexpr size_t kMaximumPreambleBytes = 65'536;
inline constexpr size_t kMaximumHeaderBytes = 65'536;
inline constexpr size_t kMaximumClosingLineBytes = 1'024;

/// After a write that brought the current file to `length` bytes: DICOMError with the
/// multipart message when a declared part length is exceeded, with the size message
/// when a file that is not a ZIP archive passes the DICOM file limit.
void checkWrittenLength(int64_t length, std::optional<int64_t> expected, bool zipped);

}  // namespace ResponseLimits

}  // namespace varnholt
