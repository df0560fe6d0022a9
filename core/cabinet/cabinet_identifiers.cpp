/*
 * Checks the text forms of tokens, UUIDs, numbers and frame IDs byte by byte, without locale or
 * conversion. The frame check is built from the UUID and number checks, so a change to either also
 * changes which frame IDs pass.
 */
#include "cabinet/cabinet_identifiers.h"

#include <limits>
#include <string>

#include "support/header_text.h"

namespace varnholt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLowerHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }

}  // namespace

bool isCabinetToken(std::string_view text) {
    if (text.size() < 16 || text.size() > 256) return false;
    for (const char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !isDigit(c) && c != '_' && c != '-') return false;
    }
    return true;
}

bool isLowerUUID(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        // The four hyphen positions must hold a hyphen and the other 32 a hex digit, so a
        // misplaced hyphen fails either way.
        if (hyphen ? text[i] != '-' : !isLowerHexDigit(text[i])) return false;
    }
    return true;
}

bool isCabinetNumber(std::string_view text, int64_t upTo) {
    // The length limit must come before the loop, because it is what keeps the sum from
    // overflowing.
    if (text.empty() || text.size() > 18 || text.front() == '0') return false;
    int64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return false;
        value = value * 10 + (c - '0');  // 18 digits stay below 2^63
    }
    return value >= 1 && value <= upTo;
}

// Empty text passes, so the caller's length check is needed.
bool isLowerHex(std::string_view text) {
    for (const char c : text)
        if (!isLowerHexDigit(c)) return false;
    return true;
}

bool isFrameID(std::string_view text) {
    // Only a bare UUID is lowered first; the one inside a draft ID must already be lower case.
    if (isLowerUUID(asciiLowercase(text))) return true;
    // "draft:" + UUID + ":" + number, split at every ":" (an empty part counts).
    const std::size_t first = text.find(':');
    if (first == std::string_view::npos) return false;
    const std::size_t second = text.find(':', first + 1);
    // Exactly two colons are allowed: "draft:", a UUID and ":7" pass, but a further ":1" fails.
    if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos) return false;
    return text.substr(0, first) == "draft" && isLowerUUID(text.substr(first + 1, second - first - 1)) &&
           isCabinetNumber(text.substr(second + 1), std::numeric_limits<int64_t>::max());
}

}  // namespace varnholt
