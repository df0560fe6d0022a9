#pragma once
// Small text helpers for HTTP and MIME header values, which are ASCII by protocol:
// trimming spaces and tabs, lower-casing ASCII letters only, comparing without regard
// to ASCII case; and telling text that is plain ASCII.
#include <algorithm>
#include <string>
#include <string_view>

namespace varnholt {

/// Blanks around a header name or value.
inline constexpr std::string_view kHeaderBlanks = " \t";
/// Blanks around a raw header line as libcurl hands it over, line end included.
inline constexpr std::string_view kHeaderLineBlanks = " \t\r\n";

inline std::string_view trimmedHeaderText(std::string_view text, std::string_view blanks = kHeaderBlanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

/// True when every byte is below 0x80.
inline bool isASCII(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

inline char asciiLowercase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string asciiLowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiLowercase(c);
    return out;
}

/// Header names, tokens and the like are equal regardless of ASCII case.
inline bool sameHeaderText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLowercase(x) == asciiLowercase(y); });
}

}  // namespace varnholt
