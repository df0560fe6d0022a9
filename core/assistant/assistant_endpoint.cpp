/*
 * Turns a stored endpoint text into the address of a service call, or refuses it. assistantURL
 * reads the text twice, once by cutting out scheme and host by hand and once through parseURL, and
 * goes on only when both readings give the same scheme and, for plain HTTP, both hosts count as
 * local. Only after these checks is the parsed handle edited into the final address.
 */
#include "assistant/assistant_endpoint.h"

#include <array>
#include <charconv>
#include <string>

namespace varnholt {

namespace {

constexpr std::string_view kLocalSuffix = ".local";

/// Four decimal numbers of 0…255 without leading zeros, joined by dots; nothing otherwise.
/// Leading zeros are refused because resolvers read them as octal ("010" is 8).
std::optional<std::array<int, 4>> dottedQuad(std::string_view host) {
    std::array<int, 4> numbers{};
    size_t begin = 0;
    for (size_t index = 0; index < numbers.size(); ++index) {
        // The last part runs to the end of the text, so a fifth number cannot go unnoticed: in
        // "1.2.3.4.5" it is "4.5", where from_chars stops at the dot and the host is refused.
        const size_t end = index + 1 < numbers.size() ? host.find('.', begin) : host.size();
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view digits = host.substr(begin, end - begin);
        if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
        int value = 0;
        const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || stop != digits.data() + digits.size() || value > 255) return std::nullopt;
        numbers[index] = value;
        begin = end + 1;
    }
    return numbers;
}

/// The scheme and the host of an endpoint text exactly as written: the scheme up to the
/// first ":", which "//" must follow; the host between the user information (up to the last
/// "@") and the port. Nothing for a text without an authority.
struct WrittenParts {
    std::string_view scheme;
    std::string_view host;
};

std::optional<WrittenParts> writtenParts(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.substr(colon + 1, 2) != "//") return std::nullopt;
    std::string_view authority = text.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host;
    // An IPv6 literal has colons of its own, so the first colon does not mark the port here:
    // "[::1]:8080" gives "[::1]", brackets kept.
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        host = authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    return WrittenParts{text.substr(0, colon), host};
}

bool clearPart(CURLU* url, CURLUPart part) { return curl_url_set(url, part, nullptr, 0) == CURLUE_OK; }

}  // namespace

bool assistantLocalHost(std::string_view writtenHost) {
    if (writtenHost == "localhost") return true;
    // The strict size comparison refuses a bare ".local" with no name before it.
    if (writtenHost.size() > kLocalSuffix.size() && writtenHost.ends_with(kLocalSuffix)) return true;
    const auto quad = dottedQuad(writtenHost);
    if (!quad) return false;
    const auto& a = *quad;
    return a[0] == 127 || a[0] == 10 || (a[0] == 192 && a[1] == 168);
}

std::optional<ParsedURL> assistantURL(std::string_view endpoint, std::string_view path) {
    const auto written = writtenParts(endpoint);
    if (!written || written->host.empty()) return std::nullopt;
    if (written->scheme != "http" && written->scheme != "https") return std::nullopt;
    std::optional<ParsedURL> parsed = parseURL(endpoint);
    if (!parsed) return std::nullopt;
    const std::string parsedHost = urlHost(*parsed);
    if (parsedHost.empty() || urlScheme(*parsed) != written->scheme) return std::nullopt;
    // The parser may normalise a host that was written differently, so each spelling must pass by
    // itself.
    if (written->scheme == "http" && !(assistantLocalHost(written->host) && assistantLocalHost(parsedHost))) {
        return std::nullopt;
    }
    // Trailing slashes go first so that the join has exactly one: "/base/" with "v1/models" gives
    // "/base/v1/models", and "/" gives "/v1/models".
    std::string fullPath = urlPath(*parsed);
    while (!fullPath.empty() && fullPath.back() == '/') fullPath.pop_back();
    fullPath.append("/").append(path);
    CURLU* url = parsed->url.get();
    if (curl_url_set(url, CURLUPART_PATH, fullPath.c_str(), 0) != CURLUE_OK || !clearPart(url, CURLUPART_USER) ||
        !clearPart(url, CURLUPART_PASSWORD) || !clearPart(url, CURLUPART_OPTIONS) ||
        !clearPart(url, CURLUPART_FRAGMENT)) {
        return std::nullopt;
    }
    // The written host is a view into the caller's endpoint text, so the result takes its own
    // copy.
    parsed->writtenHost = std::string(written->host);
    return parsed;
}

bool assistantNeedsLocalPeer(const ParsedURL& url) { return urlScheme(url) != "https"; }

}  // namespace varnholt
