/*
 * Parses and prints the origin of the cabinet service. An origin text is cut at the scheme and
 * then at the first colon, and the port and host are checked separately, so an endpoint made by
 * fromOrigin has a plain lower-case host. The configured endpoint goes through the same parser as
 * any other text.
 */
#include "cabinet/cabinet_endpoint.h"

#include <charconv>
#include <stdexcept>

namespace varnholt {

namespace {

constexpr std::string_view kScheme = "https://";

bool lowerLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

/// Dot-separated labels of lower-case letters, digits and inner hyphens.
bool plainHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    size_t start = 0;
    while (true) {
        const size_t dot = host.find('.', start);
        // Without a further dot the count is npos, which takes the rest of the host as the last
        // label.
        const std::string_view label = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // An empty label catches a leading, trailing or doubled dot, as in "a..b".
        if (label.empty() || label.size() > 63 || !lowerLetterOrDigit(label.front()) ||
            !lowerLetterOrDigit(label.back())) {
            return false;
        }
        for (char c : label) {
            if (!lowerLetterOrDigit(c) && c != '-') return false;
        }
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

/// 1 to 65535 in decimal, without a sign or a leading zero.
std::optional<uint16_t> portNumber(std::string_view text) {
    if (text.empty() || text.size() > 5 || text.front() == '0') return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Five digits can still exceed the range: 70000 parses but is refused. Stopping before the end
    // means a non-digit followed.
    if (error != std::errc() || end != text.data() + text.size() || value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace

std::string CabinetEndpoint::origin() const {
    std::string text = std::string(kScheme) + host;
    if (port) text += ":" + std::to_string(*port);
    return text;
}

std::optional<CabinetEndpoint> CabinetEndpoint::fromOrigin(std::string_view origin,
                                                           std::optional<std::filesystem::path> trustFile) {
    if (!origin.starts_with(kScheme)) return std::nullopt;
    std::string_view rest = origin.substr(kScheme.size());
    CabinetEndpoint endpoint;
    const size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
        endpoint.port = portNumber(rest.substr(colon + 1));
        if (!endpoint.port) return std::nullopt;
        rest = rest.substr(0, colon);
    }
    // A path, query or user part fails here or in the port, since "/", "?" and "@" fit neither.
    if (!plainHostName(rest)) return std::nullopt;
    endpoint.host = std::string(rest);
    endpoint.trustFile = std::move(trustFile);
    return endpoint;
}

CabinetEndpoint configuredCabinetEndpoint() {
    // Both come from the build's configuration (core/CMakeLists.txt), which refuses an
    // origin of another form before anything is compiled.
    std::optional<std::filesystem::path> trust;
    // An empty setting means no trust file, which leaves the system's authorities in force.
    if (std::string_view(VARNHOLT_CABINET_TRUST_FILE).size() > 0) trust = std::filesystem::path(VARNHOLT_CABINET_TRUST_FILE);
    const auto endpoint = CabinetEndpoint::fromOrigin(VARNHOLT_CABINET_ORIGIN_TEXT, std::move(trust));
    if (!endpoint) throw std::logic_error("the configured cabinet origin has another form");
    return *endpoint;
}

}  // namespace varnholt
