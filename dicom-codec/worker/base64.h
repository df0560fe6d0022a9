#pragma once
// Standard base64 with "=" padding and no line breaks.
#include <string>
#include <string_view>

namespace dicom_codec {

std::string base64(std::string_view bytes);

/// The same, written at the end of out.
void appendBase64(std::string& out, std::string_view bytes);

}  // namespace dicom_codec
