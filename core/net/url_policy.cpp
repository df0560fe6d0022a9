/*
 * Decides which URLs may be fetched and which redirects may be followed. parseURL and resolveURL
 * pair a libcurl handle with the host as it was written; allowedURL compares the two hosts before
 * it applies the scheme rule. canRedirect runs allowedURL on the target only, then weighs the
 * target against the starting URL. localHost judges host text ahead of a connection, while
 * localAddress and knownLocalAddress judge numeric addresses over wider ranges.
 */
#include "net/url_policy.h"

#include <arpa/inet.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace varnholt {

namespace {

// Owns a string allocated by curl_url_get, which has to be released with curl_free; a null pointer
// is harmless there.
struct CurlText {
    char* text = nullptr;
    ~CurlText() { curl_free(text); }
};

/// A part of the URL, or nothing when libcurl reports it absent.
std::optional<std::string> urlPart(CURLU* url, CURLUPart part) {
    CurlText value;
    if (curl_url_get(url, part, &value.text, 0) != CURLUE_OK || value.text == nullptr) {
        return std::nullopt;
    }
    return std::string(value.text);
}

std::string lowerCase(std::string_view text) {
    std::string lower;
    // The root locale keeps the result independent of the user's language; Turkish rules would
    // turn "I" into a dotless letter and break comparisons.
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(lower);
    return lower;
}

bool schemeCharacter(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

/// Where the authority of a URL text begins: after "scheme:" and its slashes, or after
/// a leading "//"; nothing for a reference that is only a path.
std::optional<size_t> authorityStart(std::string_view text) {
    size_t colon = 0;
    while (colon < text.size() && schemeCharacter(text[colon], colon == 0)) ++colon;
    size_t start;
    if (colon > 0 && colon < text.size() && text[colon] == ':') {
        start = colon + 1;
    } else if (text.starts_with("//")) {
        start = 0;
    } else {
        return std::nullopt;
    }
    while (start < text.size() && text[start] == '/') ++start;
    return start;
}

/// The host of a URL text exactly as written: the authority without login and port.
/// Empty when the authority has a login (such URLs are refused anyway).
std::optional<std::string> writtenHostOf(std::string_view text) {
    const auto start = authorityStart(text);
    if (!start) return std::nullopt;
    std::string_view authority = text.substr(*start);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // An empty string, not nothing: nothing would make withWrittenHost take the base's host, while
    // an empty host cannot agree with the parsed one in allowedURL.
    if (authority.find('@') != std::string_view::npos) return std::string();
    if (authority.starts_with('[')) {
        // Colons inside brackets belong to the address, so "[::1]:8080" gives "[::1]", brackets
        // included as in libcurl's host part.
        const size_t close = authority.find(']');
        return std::string(authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1));
    }
    return std::string(authority.substr(0, authority.find(':')));
}

bool hasWhitespaceOrBreak(std::string_view text) {
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // Steps by whole code points, so a surrogate pair is tested once as one character.
    for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
        if (u_isUWhiteSpace(unicode.char32At(i))) return true;
    }
    return false;
}

// inet_pton takes IPv6 text without the brackets that a URL host carries.
std::string_view withoutBrackets(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        return host.substr(1, host.size() - 2);
    }
    return host;
}

std::optional<std::array<uint8_t, 4>> ipv4(std::string_view text) {
    std::array<uint8_t, 4> address{};
    // inet_pton needs a terminating NUL, which a string_view does not promise.
    const std::string terminated(text);
    if (inet_pton(AF_INET, terminated.c_str(), address.data()) != 1) return std::nullopt;
    return address;
}

std::optional<std::array<uint8_t, 16>> ipv6(std::string_view text) {
    std::array<uint8_t, 16> address{};
    const std::string terminated(text);
    if (inet_pton(AF_INET6, terminated.c_str(), address.data()) != 1) return std::nullopt;
    return address;
}

/// A dot-separated component of two or more characters that starts with "0".
bool hasLeadingZeroComponent(std::string_view host) {
    size_t begin = 0;
    // begin may equal the size, after a trailing dot or for empty text; that last component has
    // length 0 and is never indexed.
    while (begin <= host.size()) {
        size_t end = host.find('.', begin);
        if (end == std::string_view::npos) end = host.size();
        if (end - begin >= 2 && host[begin] == '0') return true;
        begin = end + 1;
    }
    return false;
}

/// The resolver reads a host whose last label is a number as an IPv4 address in any
/// of its old forms ("127.1", "2130706433", "0x7f.1", "0177.0.0.1"); only the
/// canonical dotted quad is accepted.
bool oddNumericHost(std::string_view host) {
    if (host.starts_with('[')) return false;
    std::string_view name = host;
    // The dot is dropped only to find the last label. "127.0.0.1." still counts as odd, because
    // ipv4 below gets the host with its dot.
    if (name.ends_with('.')) name.remove_suffix(1);
    const size_t dot = name.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? name : name.substr(dot + 1);
    if (last.empty()) return false;
    const bool decimal = std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool hex =
        (last.starts_with("0x") || last.starts_with("0X")) && std::all_of(last.begin() + 2, last.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
    if (!decimal && !hex) return false;
    return !ipv4(host) || hasLeadingZeroComponent(host);
}

/// The host libcurl will contact is the host that was written (IPv6 in any spelling).
bool hostsAgree(std::string_view written, std::string_view parsed) {
    if (lowerCase(written) == lowerCase(parsed)) return true;
    if (!written.starts_with('[') || !parsed.starts_with('[')) return false;
    const auto a = ipv6(withoutBrackets(written));
    const auto b = ipv6(withoutBrackets(parsed));
    return a && b && *a == *b;
}

bool localIPv4(const std::array<uint8_t, 4>& a) {
    // The mask keeps the upper four bits of the second byte, so 172.16 to 172.31 match and 172.32
    // does not.
    return a[0] == 0 || a[0] == 10 || a[0] == 127 || (a[0] == 169 && a[1] == 254) ||
           (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168);
}

std::optional<ParsedURL> withWrittenHost(CurlURL url, std::optional<std::string> written, const ParsedURL* base) {
    ParsedURL parsed{std::move(url), {}};
    // A path-only reference has no host of its own and stays on the base's, so it inherits the
    // written host too.
    if (written) {
        parsed.writtenHost = std::move(*written);
    } else if (base != nullptr) {
        parsed.writtenHost = base->writtenHost;
    }
    return parsed;
}

}  // namespace

std::optional<ParsedURL> parseURL(std::string_view text) {
    // libcurl reads a C string and would stop at the NUL, while writtenHostOf sees the whole text;
    // the two must judge the same URL.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    CurlURL url(curl_url());
    if (!url) return std::nullopt;
    const std::string terminated(text);
    if (curl_url_set(url.get(), CURLUPART_URL, terminated.c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto written = writtenHostOf(text);
    if (!written) return std::nullopt;
    return withWrittenHost(std::move(url), std::move(written), nullptr);
}

std::optional<ParsedURL> resolveURL(const ParsedURL& base, std::string_view reference) {
    if (reference.find('\0') != std::string_view::npos) return std::nullopt;
    // Setting a URL on a handle that already holds one resolves it as a reference. The duplicate
    // leaves base unchanged.
    CurlURL url(curl_url_dup(base.url.get()));
    if (!url) return std::nullopt;
    const std::string terminated(reference);
    if (curl_url_set(url.get(), CURLUPART_URL, terminated.c_str(), 0) != CURLUE_OK) return std::nullopt;
    return withWrittenHost(std::move(url), writtenHostOf(reference), &base);
}

std::string urlScheme(const ParsedURL& url) {
    return lowerCase(urlPart(url.url.get(), CURLUPART_SCHEME).value_or(std::string()));
}

std::string urlHost(const ParsedURL& url) {
    return lowerCase(urlPart(url.url.get(), CURLUPART_HOST).value_or(std::string()));
}

std::string urlPath(const ParsedURL& url) { return urlPart(url.url.get(), CURLUPART_PATH).value_or("/"); }

bool hasQueryOrFragment(const ParsedURL& url) {
    return urlPart(url.url.get(), CURLUPART_QUERY).has_value() ||
           urlPart(url.url.get(), CURLUPART_FRAGMENT).has_value();
}

std::optional<std::string> urlTextWithPath(const ParsedURL& url, const std::string& path) {
    CurlURL copy(curl_url_dup(url.url.get()));
    // A null value clears a part. With flags 0 the path is not encoded here, so the caller passes
    // it encoded.
    if (!copy || curl_url_set(copy.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK ||
        curl_url_set(copy.get(), CURLUPART_QUERY, nullptr, 0) != CURLUE_OK ||
        curl_url_set(copy.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK)
        return std::nullopt;
    return urlPart(copy.get(), CURLUPART_URL);
}

std::optional<int> urlPort(const ParsedURL& url) {
    const auto text = urlPart(url.url.get(), CURLUPART_PORT);
    if (!text) return std::nullopt;
    int port = -1;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), port);
    // from_chars stops at the first non-digit, hence the test on end. Minus one marks an
    // unreadable port, which allowedURL refuses; nothing means no port was given.
    if (error != std::errc() || end != text->data() + text->size()) return -1;
    return port;
}

bool allowedURL(const ParsedURL& url) {
    CURLU* handle = url.url.get();
    if (urlPart(handle, CURLUPART_USER) || urlPart(handle, CURLUPART_PASSWORD) || urlPart(handle, CURLUPART_OPTIONS)) {
        return false;
    }
    const std::string scheme = urlScheme(url);
    const auto parsedHost = urlPart(handle, CURLUPART_HOST);
    if (scheme.empty() || !parsedHost || parsedHost->empty()) return false;
    // Both spellings are checked, since a character may show in only one of them once libcurl has
    // rewritten the host.
    for (std::string_view host : {std::string_view(*parsedHost), std::string_view(url.writtenHost)}) {
        if (host.find_first_of("%\\") != std::string_view::npos || hasWhitespaceOrBreak(host)) return false;
    }
    // libcurl keeps an IPv6 zone apart from the host, so the host part alone would not reveal it.
    if (urlPart(handle, CURLUPART_ZONEID)) return false;
    if (!hostsAgree(url.writtenHost, *parsedHost) || oddNumericHost(url.writtenHost)) return false;
    // A missing port passes; 0, 65536 and the -1 of an unreadable port do not.
    if (const auto port = urlPort(url); port && (*port < 1 || *port > 65535)) return false;
    if (scheme == "https") return true;
    // localHost compares with lower-case names, so the host is lowered first.
    return scheme == "http" && localHost(lowerCase(*parsedHost));
}

bool canRedirect(const ParsedURL& from, const ParsedURL& to) {
    if (!allowedURL(to)) return false;
    const std::string toHost = urlHost(to);
    if (toHost.empty()) return false;
    const std::string fromHost = urlHost(from);
    const bool sameHost = !fromHost.empty() && fromHost == toHost;
    if (urlScheme(to) == "https") return sameHost || !localHost(toHost);
    return urlScheme(from) == "http" && sameHost && urlPort(from).value_or(80) == urlPort(to).value_or(80);
}

bool canRedirect(std::string_view from, std::string_view toReference) {
    const auto a = parseURL(from);
    if (!a) return false;
    // The reference is resolved against the starting URL, so a relative one is judged by its full
    // target.
    const auto b = resolveURL(*a, toReference);
    return b && canRedirect(*a, *b);
}

bool localHost(std::string_view host) {
    if (host == "localhost") return true;
    // ".local" is 6 characters long, so a name must stand before it.
    if (host.size() > 6 && host.ends_with(".local")) return true;
    if (const auto address = ipv4(host)) {
        // "010" may be read as 10 or as octal 8, so such text is not taken as local.
        if (hasLeadingZeroComponent(host)) return false;
        const auto& a = *address;
        // Narrower than localIPv4: 0.x.x.x and 169.254.x.x are not local here, so allowedURL
        // refuses plain HTTP to them.
        return a[0] == 10 || a[0] == 127 || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168);
    }
    if (const auto address = ipv6(withoutBrackets(host))) {
        static constexpr std::array<uint8_t, 16> kLoopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        // Masking the lowest bit matches both fc and fd, the unique local range fc00::/7.
        return *address == kLoopback || ((*address)[0] & 0xFE) == 0xFC;
    }
    return false;
}

namespace {

// Whether a numeric address lies in a local range; nothing when the text is no address.
std::optional<bool> addressInLocalRange(std::string_view address) {
    std::string_view text = withoutBrackets(address);
    // inet_pton rejects a zone suffix, so "fe80::1%eth0" is cut to "fe80::1"; without "%" the text
    // stays whole.
    text = text.substr(0, text.find('%'));  // an IPv6 zone
    if (const auto v4 = ipv4(text)) return localIPv4(*v4);
    const auto v6 = ipv6(text);
    if (!v6) return std::nullopt;
    const auto& a = *v6;
    const bool zeroPrefix = std::all_of(a.begin(), a.begin() + 10, [](uint8_t b) { return b == 0; });
    if (zeroPrefix && a[10] == 0xFF && a[11] == 0xFF) return localIPv4({a[12], a[13], a[14], a[15]});
    const bool zeroTo15 = std::all_of(a.begin(), a.begin() + 15, [](uint8_t b) { return b == 0; });
    if (zeroTo15 && a[15] <= 1) return true;  // :: and ::1
    // The second test is link-local fe80::/10: the top two bits of the second byte are 10, so fe80
    // to febf match.
    return (a[0] & 0xFE) == 0xFC || (a[0] == 0xFE && (a[1] & 0xC0) == 0x80);
}

}  // namespace

bool localAddress(std::string_view address) { return addressInLocalRange(address).value_or(true); }

bool knownLocalAddress(std::string_view address) { return addressInLocalRange(address).value_or(false); }

}  // namespace varnholt
