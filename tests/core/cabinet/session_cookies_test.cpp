// The session's two cookies taken from a reply of the cabinet service: every reason to
// refuse a reply, rotation, repetition and the cookies that are none of the session's.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/session_failure.h"
#include "cabinet/session_cookies.h"

namespace varnholt {
namespace {

using Clock = std::chrono::system_clock;
constexpr char kHost[] = "cabinet.example";
// A fixed moment passed to both parsing and acceptance, so the Max-Age cases do not depend on the
// real clock.
const Clock::time_point kNow{std::chrono::seconds(1797746400)};
// The values must pass as tokens; the table shows that "short" does not, even with rotation
// allowed.
const std::string kOld = "oldSessionValue_0001";
const std::string kNew = "newSessionValue_0002";
const std::string kCSRF = "csrfTokenValue_00003";

// Lines that parseSetCookie gives nothing for are dropped silently, so a caller should check the
// count before relying on the result.
std::vector<SetCookie> reply(std::initializer_list<const char*> lines) {
    std::vector<SetCookie> cookies;
    for (const char* line : lines)
        if (auto cookie = parseSetCookie(line, "/api/account/", kNow)) cookies.push_back(*cookie);
    return cookies;
}

// The default attributes make an acceptable cookie. Each refusal case replaces them and spoils
// just one thing.
std::string line(const std::string& name, const std::string& value, const std::string& attributes = "; Secure; Path=/") {
    return name + "=" + value + attributes;
}

struct CookieCase {
    const char* label;
    std::vector<std::string> lines;
    bool rotate;
    std::optional<SessionCookies> expected;  // nothing: refused
};

// Rotation only permits a changed value; the other checks still apply to it. A cookie the reply
// leaves out keeps its held value, as csrftoken does when sessionid rotates. Setting one name
// twice is refused even when both values equal the held one.
TEST(SessionCookies, WhatAReplyMayDoToTheHeldCookies) {
    const SessionCookies held{{"sessionid", kOld}, {"csrftoken", kCSRF}};
    const CookieCase cases[] = {
        {"a repeat without rotation keeps them", {line("sessionid", kOld), line("csrftoken", kCSRF)}, false, held},
        {"no cookies keeps them", {}, false, held},
        {"other names are ignored", {"theme=dark", line("tracking", kNew)}, false, held},
        {"rotation takes a new value", {line("sessionid", kNew)}, true,
         SessionCookies{{"sessionid", kNew}, {"csrftoken", kCSRF}}},
        {"a new value without rotation", {line("sessionid", kNew)}, false, std::nullopt},
        {"not Secure", {line("sessionid", kOld, "; Path=/")}, false, std::nullopt},
        {"a path other than /", {line("sessionid", kOld, "; Secure; Path=/api")}, false, std::nullopt},
        {"no path: the default path of /api/account/ is not /", {line("sessionid", kOld, "; Secure")}, false,
         std::nullopt},
        {"another domain", {line("sessionid", kOld, "; Secure; Path=/; Domain=evil.example")}, false, std::nullopt},
        {"a parent domain", {line("sessionid", kOld, "; Secure; Path=/; Domain=example")}, false, std::nullopt},
        {"the service's domain, dotted and in capitals",
         {line("sessionid", kOld, "; Secure; Path=/; Domain=.CABINET.example")}, false, held},
        {"expired", {line("sessionid", kOld, "; Secure; Path=/; Max-Age=0")}, false, std::nullopt},
        {"expires later", {line("sessionid", kOld, "; Secure; Path=/; Max-Age=60")}, false, held},
        {"not a token", {line("sessionid", "short")}, true, std::nullopt},
        {"set twice in one reply", {line("sessionid", kOld), line("sessionid", kOld)}, false, std::nullopt},
    };
    for (const CookieCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<SetCookie> cookies;
        for (const std::string& text : c.lines)
            if (auto cookie = parseSetCookie(text, "/api/account/", kNow)) cookies.push_back(*cookie);
        // Acceptance and refusal end in different branches, and each checks the expectation, so a
        // wrongly refused reply fails as surely as a wrongly accepted one.
        try {
            const SessionCookies taken = acceptSessionCookies(cookies, kHost, held, c.rotate, kNow);
            ASSERT_TRUE(c.expected.has_value()) << "a refused reply was taken";
            EXPECT_EQ(taken, *c.expected);
        } catch (const SessionError& error) {
            EXPECT_FALSE(c.expected.has_value()) << error.what();
            // Every refusal carries the same failure and message, whatever its reason, so the text
            // does not reveal which check failed.
            EXPECT_EQ(error.failure(), SessionFailure::sessionExpired);
            EXPECT_STREQ(error.what(), "Сеанс кабинета завершён. Подключитесь заново.");
        }
    }
}

TEST(SessionCookies, WithoutRotationAReplyMayNotAddACookieTheSessionLacks) {
    const SessionCookies onlyCSRF{{"csrftoken", kCSRF}};
    // Written out because reply takes plain character pointers; the value has to stay equal to
    // kNew for the last comparison.
    const std::vector<SetCookie> adding = reply({"sessionid=newSessionValue_0002; Secure; Path=/"});
    ASSERT_EQ(adding.size(), 1u);
    EXPECT_THROW(acceptSessionCookies(adding, kHost, onlyCSRF, false, kNow), SessionError);
    // The same reply is taken once rotation is allowed, which shows that the refusal above came
    // from the missing permission and not from the cookie itself.
    EXPECT_EQ(acceptSessionCookies(adding, kHost, onlyCSRF, true, kNow),
              (SessionCookies{{"sessionid", kNew}, {"csrftoken", kCSRF}}));
}

}  // namespace
}  // namespace varnholt
