#pragma once
// Whether bytes are UTF-8 text.
#include <cstddef>
#include <string_view>

namespace varnholt {

/// True when the bytes are well-formed UTF-8: no stray continuation bytes, no
/// overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool isValidUTF8(std::string_view bytes);

/// The length of the well-formed UTF-8 sequence starting at `bytes[at]` (1 for an ASCII
/// byte, up to 4), or 0 when no well-formed sequence starts there. `at` must be in range.
size_t utf8SequenceLength(std::string_view bytes, size_t at);

}  // namespace varnholt
