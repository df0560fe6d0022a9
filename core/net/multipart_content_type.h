#pragma once
// How a download body is to be written, decided from the response's Content-Type.
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

/// The boundary of a "multipart/related" body of DICOM parts, or nothing when the body
/// is one file (DICOM or ZIP, judged later from its bytes; an absent type is the empty
/// text). Throws DICOMError: a web page, JSON, XML or another multipart kind is not a
/// study; a multipart/related type with malformed, repeated or unsupported parameters,
/// or without a usable boundary, is a broken DICOMweb response.
std::optional<std::string> multipartBoundary(std::string_view contentType);

}  // namespace varnholt
