// Set-Cookie lines as servers write them, read as a user agent reads them: what is kept,
// what is ignored, and how the expiry, the domain and the path come out.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "cabinet/set_cookie.h"

namespace varnholt {
namespace {

using Clock = std::chrono::system_clock;
using std::chrono::seconds;

/// 2026-12-20 06:00:00 UTC.
const Clock::time_point kNow{seconds(1797746400)};

// Turns Unix seconds into the clock's time point, so expected expiries can stand in the tables as
// plain numbers; utc(0) is the epoch itself.
Clock::time_point utc(int64_t secondsSince1970) { return Clock::time_point(seconds(secondsSince1970)); }

// One line to parse with the path it was requested under. An `expected` of nullopt means the whole
// line is refused, which differs from a cookie that merely lost an attribute.
struct CookieCase {
    const char* label;
    const char* line;
    const char* requestPath;
    std::optional<SetCookie> expected;
};

// Builds an expected cookie from the fields a row cares about. The defaults mean host-only, no
// expiry and both flags off; `{}` skips a field on the way to a later one.
SetCookie cookie(std::string name, std::string value, std::string path, std::optional<std::string> domain = {},
                 std::optional<Clock::time_point> expiry = {}, bool secure = false, bool httpOnly = false) {
    // The braces fill the members by position, and there the domain comes before the path, the
    // reverse of this helper's parameters. Swapping them here would mix up the two.
    return SetCookie{std::move(name), std::move(value), std::move(domain), std::move(path), expiry, secure, httpOnly};
}

TEST(SetCookie, LinesReadAsAUserAgentReadsThem) {
    // A missing or unusable path is cut from the request path at its last '/': "/api/account/me/"
    // gives "/api/account/me", without the final slash it gives "/api/account". The date in the
    // Expires rows lies before kNow, yet the plain Expires row still returns a cookie, so the
    // parser reports a past expiry and leaves dropping the cookie to its caller.
    const CookieCase cases[] = {
        {"plain pair, host-only, default path of a one-level path", "sessionid=abc", "/api",
         cookie("sessionid", "abc", "/")},
        {"blanks around name and value", "  sessionid =  abc  ; Path=/", "/", cookie("sessionid", "abc", "/")},
        {"no '=' ignores the line", "sessionid", "/", std::nullopt},
        {"empty name ignores the line", "=abc; Secure", "/", std::nullopt},
        {"empty value is a value", "csrftoken=; Secure", "/", cookie("csrftoken", "", "/", {}, {}, true)},
        {"value keeps a later '='", "a=b=c", "/", cookie("a", "b=c", "/")},
        {"attribute names in any case, flags without values", "a=1; sEcUrE; HTTPONLY", "/",
         cookie("a", "1", "/", {}, {}, true, true)},
        {"bare domain, lower-cased", "a=1; Domain=Cabinet.Example", "/",
         cookie("a", "1", "/", std::string("cabinet.example"))},
        {"dotted domain loses its dot", "a=1; Domain=.cabinet.example", "/",
         cookie("a", "1", "/", std::string("cabinet.example"))},
        {"empty domain is ignored: host-only", "a=1; Domain=", "/", cookie("a", "1", "/")},
        {"the last domain counts", "a=1; Domain=one.example; Domain=two.example", "/",
         cookie("a", "1", "/", std::string("two.example"))},
        {"missing path: default path of a deep request", "a=1", "/api/account/me/", cookie("a", "1", "/api/account/me")},
        {"missing path: default path of a file", "a=1", "/api/account/me", cookie("a", "1", "/api/account")},
        {"path not beginning with '/' takes the default", "a=1; Path=api", "/x/y", cookie("a", "1", "/x")},
        {"empty path takes the default", "a=1; Path=", "/x/y", cookie("a", "1", "/x")},
        {"the last path counts, an invalid one too", "a=1; Path=/a; Path=b", "/x/y", cookie("a", "1", "/x")},
        {"exact root path", "a=1; Path=/", "/x/y", cookie("a", "1", "/")},
        {"Max-Age from now", "a=1; Max-Age=3600", "/", cookie("a", "1", "/", {}, kNow + seconds(3600))},
        {"Max-Age zero: the earliest time", "a=1; Max-Age=0", "/", cookie("a", "1", "/", {}, Clock::time_point::min())},
        {"negative Max-Age: the earliest time", "a=1; Max-Age=-5", "/",
         cookie("a", "1", "/", {}, Clock::time_point::min())},
        {"Max-Age not a number is ignored", "a=1; Max-Age=1h", "/", cookie("a", "1", "/")},
        {"Max-Age over Expires, whatever the order", "a=1; Max-Age=60; Expires=Wed, 21 Oct 2026 07:28:00 GMT", "/",
         cookie("a", "1", "/", {}, kNow + seconds(60))},
        {"Expires when no Max-Age", "a=1; Expires=Wed, 21 Oct 2026 07:28:00 GMT", "/",
         cookie("a", "1", "/", {}, utc(1792567680))},
        {"an unreadable Expires is ignored", "a=1; Expires=soon", "/", cookie("a", "1", "/")},
        {"an unknown attribute is ignored", "a=1; SameSite=Strict; Priority=High", "/", cookie("a", "1", "/")},
    };
    for (const CookieCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The same kNow goes into the parser and into the expected values, so Max-Age=3600 must
        // come out as exactly kNow + 3600 seconds, with no tolerance for a running clock.
        EXPECT_EQ(parseSetCookie(c.line, c.requestPath, kNow), c.expected);
    }
}

TEST(SetCookie, DatesInTheFormsServersWrite) {
    struct DateCase {
        const char* text;
        std::optional<Clock::time_point> expected;
    };
    // The first four rows spell one moment, 1792567680, in different orders and widths. Two-digit
    // years split at 70: 26 becomes 2026, while 70 becomes 1970. Out-of-range fields are refused
    // and not carried over, so 24:00:00 does not turn into midnight of the next day, nor 29 Feb
    // 2026 into 1 March.
    const DateCase cases[] = {
        {"Wed, 21 Oct 2026 07:28:00 GMT", utc(1792567680)},
        {"Wednesday, 21-Oct-26 07:28:00 GMT", utc(1792567680)},  // two-digit year below 70
        {"Wed Oct 21 07:28:00 2026", utc(1792567680)},           // asctime order
        {"21 oct 2026 7:28:0", utc(1792567680)},                 // short fields, any case
        {"Thu, 01 Jan 70 00:00:00 GMT", utc(0)},                 // 70 is 1970
        {"Tue, 29 Feb 2028 12:00:00 GMT", utc(1835438400)},      // a leap day
        {"Wed, 29 Feb 2026 12:00:00 GMT", std::nullopt},         // no such day
        {"Wed, 21 Oct 2026 24:00:00 GMT", std::nullopt},
        {"Wed, 21 Oct 2026 07:60:00 GMT", std::nullopt},
        {"Wed, 32 Oct 2026 07:28:00 GMT", std::nullopt},
        {"Wed, 21 Oct 1600 07:28:00 GMT", std::nullopt},
        {"Wed, 21 Oct 2026 GMT", std::nullopt},  // no time
        {"", std::nullopt},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseCookieDate(c.text), c.expected);
    }
}

TEST(SetCookie, DefaultPaths) {
    // The result is everything before the last '/', or "/" when nothing stands before it or the
    // path does not begin with one. In "/api/pair/7" the last slash is at index 9, which leaves
    // "/api/pair"; in "/api" it is at index 0, which leaves "/".
    const std::pair<const char*, const char*> cases[] = {
        {"", "/"}, {"api", "/"}, {"/", "/"}, {"/api", "/"}, {"/api/", "/api"}, {"/api/pair/7", "/api/pair"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(defaultCookiePath(path), expected) << path;
}

}  // namespace
}  // namespace varnholt
