#pragma once
// White space in UTF-8 text as people type it into forms: the ASCII blanks, line
// breaks and the Unicode space separators.
#include <string_view>
#include <vector>

namespace varnholt {

/// White space or a line break: U+0009…U+000D, U+0020, U+0085, U+00A0, U+1680,
/// U+2000…U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool isBlankOrLineBreak(char32_t c);
/// A Unicode space separator (U+0020, U+00A0, U+1680, U+2000…U+200A, U+202F, U+205F,
/// U+3000) or a tab.
bool isSpaceOrTab(char32_t c);

/// The text without the characters `blank` accepts at its two ends. Bytes that are not
/// UTF-8 count as other characters.
std::string_view trimmedUnicode(std::string_view text, bool (*blank)(char32_t) = isBlankOrLineBreak);
/// Whether any character of the text is white space or a line break.
bool containsBlankOrLineBreak(std::string_view text);
/// The pieces of the text between white space and line breaks, empty pieces dropped.
/// Bytes that are not UTF-8 count as other characters.
std::vector<std::string_view> splitAtBlanks(std::string_view text);

}  // namespace varnholt
