/*
 * Cuts a URL text into parts by its delimiters and, as a separate step, turns a file URL into a
 * local path. splitURL takes the scheme from the front, then fragment and query from the back, and
 * hands what lies between "//" and the next slash to splitAuthority. Parts stay encoded until
 * localFilePath decodes them, because decoding earlier could turn an escaped delimiter into a real
 * one.
 */
#include "support/url_parts.h"

#include <algorithm>
#include <cctype>

namespace varnholt {

namespace {

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is no hex digit, which percentDecoded tests for.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Splits "userinfo@host:port" into the parts; the port is what follows the last ':' that
/// is not inside an IPv6 literal.
void splitAuthority(std::string_view authority, URLParts& parts) {
    // The last '@' ends the user part, but the first ':' in it ends the name: "a:b:c@h" gives user
    // "a", password "b:c" and host "h".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        const std::size_t colon = userInfo.find(':');
        parts.user = std::string(userInfo.substr(0, colon));
        if (colon != std::string_view::npos) parts.password = std::string(userInfo.substr(colon + 1));
        authority.remove_prefix(at + 1);
    }
    const std::size_t literalEnd = authority.starts_with('[') ? authority.find(']') : std::string_view::npos;
    const std::size_t colon = authority.rfind(':');
    // A colon inside the brackets is no port separator. "[::1]:8080" has ']' at 4 and its last ':'
    // at 5, so the port is "8080"; in "[::1]" the last ':' is at 2 and the whole text is the host.
    if (colon != std::string_view::npos && (literalEnd == std::string_view::npos || colon > literalEnd)) {
        parts.port = std::string(authority.substr(colon + 1));
        authority = authority.substr(0, colon);
    }
    parts.host = std::string(authority);
}

}  // namespace

std::optional<URLParts> splitURL(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) return std::nullopt;
    const std::string_view scheme = text.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(),
                     [](char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; }))
        return std::nullopt;
    URLParts parts;
    parts.scheme = std::string(scheme);
    std::string_view rest = text.substr(colon + 1);
    // The fragment goes first, since a '?' after '#' belongs to it: "x:/p#a?b" has fragment "a?b"
    // and no query.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        parts.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        parts.hasAuthority = true;
        splitAuthority(rest.substr(0, slash), parts);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    parts.path = std::string(rest);
    return parts;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" gives nothing, while "%41" gives byte 4 * 16
        // + 1 = 65, "A".
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        // The digits are skipped and the output is not scanned again, so "%2541" becomes "%41" and
        // not "A".
        i += 2;
    }
    return decoded;
}

std::optional<std::filesystem::path> localFilePath(const URLParts& url) {
    std::string scheme = url.scheme;
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "file" || url.user || url.password || !url.host.empty() || url.port) return std::nullopt;
    if (!url.path.starts_with('/')) return std::nullopt;
    // Name by name: a decoded '/' would join two names into one, a NUL would end the path.
    std::string path;
    std::string_view rest = url.path;
    while (!rest.empty()) {
        // `rest` starts with '/' on each pass: the check above ensures it for the first, and the
        // cut at `slash` for later ones.
        rest.remove_prefix(1);  // the '/' before the name
        const std::size_t slash = rest.find('/');
        const std::optional<std::string> name = percentDecoded(rest.substr(0, slash));
        // The explicit length 2 keeps the NUL in the searched set; a plain literal would end
        // before it. "/a%2Fb" is refused here.
        if (!name || name->find_first_of(std::string_view("/\0", 2)) != std::string::npos) return std::nullopt;
        path += '/';
        path += *name;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    return std::filesystem::path(std::move(path));
}

}  // namespace varnholt
