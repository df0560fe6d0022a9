#pragma once
// The local-network rule for server addresses, on URLs parsed by libcurl's own URL
// parser: the object that is checked here is the object that libcurl then fetches.
#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

struct CurlURLFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlURL = std::unique_ptr<CURLU, CurlURLFree>;

/// A URL as libcurl will use it, with its host as it was written in the text it came
/// from (libcurl rewrites some host forms, e.g. "127.1" becomes "127.0.0.1").
struct ParsedURL {
    CurlURL url;
    std::string writtenHost;
};

/// An absolute URL text; nothing when libcurl refuses it or the text holds a NUL.
std::optional<ParsedURL> parseURL(std::string_view text);
/// A reference (absolute, "//host…" or a path) resolved against base, as a redirect's
/// Location is; nothing when it cannot be resolved.
std::optional<ParsedURL> resolveURL(const ParsedURL& base, std::string_view reference);

/// Scheme, host and port of a parsed URL; schemes and hosts in lower case.
std::string urlScheme(const ParsedURL& url);
std::string urlHost(const ParsedURL& url);
std::optional<int> urlPort(const ParsedURL& url);
/// The path as libcurl keeps it, still percent-encoded ("/" at least).
std::string urlPath(const ParsedURL& url);
/// Whether the URL carries a query or a fragment.
bool hasQueryOrFragment(const ParsedURL& url);
/// The URL's text with another path (percent-encoded) and neither query nor fragment;
/// nothing when libcurl refuses the path.
std::optional<std::string> urlTextWithPath(const ParsedURL& url, const std::string& path);

/// HTTPS anywhere, plain HTTP only to a local host; no login, no odd host forms.
bool allowedURL(const ParsedURL& url);
/// Whether a redirect from one URL to another may be followed.
bool canRedirect(const ParsedURL& from, const ParsedURL& to);
bool canRedirect(std::string_view from, std::string_view toReference);
/// A lower-case host text that names the local machine or a private network.
bool localHost(std::string_view host);
/// A numeric address libcurl connected to ("127.0.0.1", "::1", …) that lies in the
/// local machine, a private network or a link-local range. Unparsable text counts as local:
/// the check for refusing local peers.
bool localAddress(std::string_view address);
/// The same ranges, but unparsable text is not local: the check for allowing a local peer.
bool knownLocalAddress(std::string_view address);

}  // namespace varnholt
