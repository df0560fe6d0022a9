/*
 * Finds white space in UTF-8 text by decoding one character at a time and asking a predicate about
 * it. Trimming walks inwards from both ends, while searching and splitting walk forwards. A byte
 * that cannot be decoded is stepped over singly and treated as non-blank. The views returned point
 * into the caller's text, which must outlive them.
 */
#include "support/unicode_blanks.h"

#include <cstddef>
#include <utility>

namespace varnholt {

namespace {

// Lies above U+10FFFF, so no decoded character can equal it.
constexpr char32_t kNotUTF8 = 0xFFFFFFFF;

/// The character at `at` and its length in bytes; kNotUTF8 and 1 for a stray byte.
std::pair<char32_t, std::size_t> decodeAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80) return {first, 1};
    // Continuation bytes 0x80 to 0xBF and the leads 0xC0 and 0xC1 get length 0 and are refused
    // below, as are leads above 0xF4 and sequences cut off by the end of the text.
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    if (length == 0 || first > 0xF4 || at + length > text.size()) return {kNotUTF8, 1};
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. E2 80 A8 starts as 2, becomes 0x80, then 0x2028.
    char32_t c = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {kNotUTF8, 1};
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    return {c, length};
}

/// The start of the last character before `end`.
std::size_t lastCharacterStart(std::string_view text, std::size_t end) {
    // Needs `end` above 0. It steps back over at most three continuation bytes, the most a
    // character can have.
    std::size_t start = end - 1;
    for (std::size_t back = 0; back < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80;
         ++back)
        --start;
    // The character found must end exactly at `end`. In "a" followed by a stray 0x80, the step
    // back reaches "a" with length 1, not 2, so the stray byte stands alone.
    return decodeAt(text, start).second == end - start ? start : end - 1;
}

bool isSpaceSeparator(char32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

}  // namespace

bool isBlankOrLineBreak(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029 || isSpaceSeparator(c);
}

bool isSpaceOrTab(char32_t c) { return c == 0x09 || isSpaceSeparator(c); }

std::string_view trimmedUnicode(std::string_view text, bool (*blank)(char32_t)) {
    std::size_t begin = 0, end = text.size();
    while (begin < end) {
        const auto [c, length] = decodeAt(text, begin);
        if (c == kNotUTF8 || !blank(c)) break;
        begin += length;
    }
    while (end > begin) {
        const std::size_t start = lastCharacterStart(text, end);
        const char32_t c = decodeAt(text, start).first;
        if (c == kNotUTF8 || !blank(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool containsBlankOrLineBreak(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto [c, length] = decodeAt(text, at);
        if (c != kNotUTF8 && isBlankOrLineBreak(c)) return true;
        at += length;
    }
    return false;
}

std::vector<std::string_view> splitAtBlanks(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto [c, length] = decodeAt(text, at);
        if (c != kNotUTF8 && isBlankOrLineBreak(c)) {
            // In "a  b" the second blank finds `at` equal to `start`, so no empty piece arises
            // between the two.
            if (at > start) pieces.push_back(text.substr(start, at - start));
            start = at + length;
        }
        at += length;
    }
    if (text.size() > start) pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace varnholt
