#pragma once
// Reading one Set-Cookie header line as a user agent does (RFC 6265, 5.2), with the
// cookie date of 5.1.1 and the default path of 5.1.4. The cabinet session takes its two
// cookies from the lines of a reply with it and checks them itself; nothing here stores
// a cookie or decides whether one is wanted.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

struct SetCookie {
    std::string name;
    std::string value;
    /// The Domain attribute in lower case without a leading dot; nothing: the cookie
    /// belongs to the request's host only.
    std::optional<std::string> domain;
    /// The Path attribute, or the request's default path when it is absent or does not
    /// begin with "/".
    std::string path;
    /// From Max-Age when the line has one (a delta of zero or less: the earliest time),
    /// else from Expires; nothing: the cookie lasts as long as the session.
    std::optional<std::chrono::system_clock::time_point> expiry;
    bool secure = false;
    bool httpOnly = false;

    friend bool operator==(const SetCookie&, const SetCookie&) = default;
};

/// The cookie of one header value (the text after "Set-Cookie:"), for a request to
/// `requestPath` made at `now`; nothing when the line holds no name-value pair or an empty
/// name.
std::optional<SetCookie> parseSetCookie(std::string_view line, std::string_view requestPath,
                                        std::chrono::system_clock::time_point now);

/// A cookie date ("Wed, 21 Oct 2026 07:28:00 GMT" and the other forms servers write), as
/// UTC; nothing when a part is missing or out of range.
std::optional<std::chrono::system_clock::time_point> parseCookieDate(std::string_view text);

/// The default cookie path of a request path: "/" for an empty path, one not beginning
/// with "/" or one with a single "/", else the path up to its last "/".
std::string defaultCookiePath(std::string_view requestPath);

}  // namespace varnholt
