#pragma once
// Small text helpers for HTTP and MIME header values, which are ASCII by protocol:
// trimming spaces and tabs, lower-casing ASCII letters only.
#include <string>
#include <string_view>

inline std::string_view trimmedHeaderText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

inline std::string asciiLowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
