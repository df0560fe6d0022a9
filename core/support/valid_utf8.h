#pragma once
// Whether bytes are UTF-8 text.
#include <string_view>

namespace varnholt {

/// True when the bytes are well-formed UTF-8: no stray continuation bytes, no
/// overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool isValidUTF8(std::string_view bytes);

}  // namespace varnholt
