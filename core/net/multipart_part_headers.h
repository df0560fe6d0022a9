#pragma once
// The header block of one part of a multipart/related body of DICOM objects.
#include <cstdint>
#include <optional>
#include <string_view>

namespace varnholt {

struct MultipartPartHeaders {
    std::optional<int64_t> contentLength;  // declared size of the part's content
};

/// Reads a header block (the bytes before the blank line, lines split at CR LF; names
/// without regard to case). The part must say Content-Type "application/dicom" (any
/// parameters allowed) exactly once; Content-Length, if given, once and within
/// 1…1 024 000 000; every Content-Transfer-Encoding "binary" or "8bit". Throws
/// DICOMError with the multipart message otherwise, or for a line without ":".
MultipartPartHeaders parseMultipartPartHeaders(std::string_view block);

}  // namespace varnholt
