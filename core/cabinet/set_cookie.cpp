/*
 * Turns one Set-Cookie line into a SetCookie in a single pass: the text before the first ";" gives
 * name and value, then each attribute updates the result or is skipped. Dates go through a
 * tolerant tokenizer that fills time, day, month and year in whatever order they come, and are
 * then checked and converted to seconds since 1970 by plain calendar arithmetic. Malformed
 * attributes do not refuse the cookie; only a missing "=" or an empty name does.
 */
#include "cabinet/set_cookie.h"

#include <array>
#include <cstdint>
#include <vector>

#include "support/header_text.h"

namespace varnholt {

namespace {

using Clock = std::chrono::system_clock;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The ":" (0x3A) is left out, so "08:49:37" stays one token, while "-" (0x2D) is in, so
// "06-Nov-94" splits into three.
bool isDateDelimiter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == 0x09 || (u >= 0x20 && u <= 0x2F) || (u >= 0x3B && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0x7E);
}

/// Reads `fewest` to `most` digits at `at`; the digits must be followed by the end or a
/// non-digit. Moves `at` past them.
std::optional<int> digits(std::string_view token, std::size_t& at, std::size_t fewest, std::size_t most) {
    // `at` moves only on success, so a failed read leaves the position unchanged.
    std::size_t end = at;
    while (end < token.size() && isDigit(token[end]) && end - at < most) ++end;
    // A longer run of digits is refused rather than cut: "2026" read with `most` 2 gives nothing,
    // which keeps a year from being taken as a day.
    if (end - at < fewest || (end < token.size() && isDigit(token[end]))) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < end; ++i) value = value * 10 + (token[i] - '0');
    at = end;
    return value;
}

struct ClockTime {
    int hour, minute, second;
};

// Only the shape is checked here; 99:99:99 passes and is refused later by parseCookieDate. Text
// after the seconds is tolerated if it does not begin with a digit.
std::optional<ClockTime> timeToken(std::string_view token) {
    std::size_t at = 0;
    const auto hour = digits(token, at, 1, 2);
    if (!hour || at >= token.size() || token[at++] != ':') return std::nullopt;
    const auto minute = digits(token, at, 1, 2);
    if (!minute || at >= token.size() || token[at++] != ':') return std::nullopt;
    const auto second = digits(token, at, 1, 2);
    if (!second) return std::nullopt;
    return ClockTime{*hour, *minute, *second};
}

std::optional<int> numberToken(std::string_view token, std::size_t fewest, std::size_t most) {
    std::size_t at = 0;
    return digits(token, at, fewest, most);
}

std::optional<int> monthToken(std::string_view token) {
    static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
    // Only the first three letters count, so "October" reads as 10.
    if (token.size() < 3) return std::nullopt;
    for (std::size_t month = 0; month < kMonths.size(); ++month)
        if (sameHeaderText(token.substr(0, 3), kMonths[month])) return int(month) + 1;
    return std::nullopt;
}

/// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, int month, int day) {
    // January and February count as months of the previous year. The year then starts in March and
    // its leap day falls at the end, where it shifts no later month.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // The formula gives the days before a month counted from March: March gives 0, April 31,
    // January 306.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 is the number of days in 400 years, and 719468 moves day zero to 1970-01-01. That
    // date has year 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080, and 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // `month` must be 1 to 12, which monthToken guarantees for the caller here.
    return month == 2 && leap ? 29 : kDays[std::size_t(month - 1)];
}

/// "Max-Age": an optional "-" and digits only; nothing otherwise.
std::optional<Clock::time_point> maxAge(std::string_view value, Clock::time_point now) {
    if (value.empty() || !(isDigit(value.front()) || value.front() == '-')) return std::nullopt;
    const bool negative = value.front() == '-';
    const std::string_view number = negative ? value.substr(1) : value;
    if (number.empty()) return std::nullopt;
    int64_t seconds = 0;
    constexpr int64_t kMost = int64_t(1) << 40;  // far beyond any date worth keeping
    for (const char c : number) {
        if (!isDigit(c)) return std::nullopt;
        seconds = std::min(kMost, seconds * 10 + (c - '0'));
    }
    // The earliest time lies before any real `now`, so the cookie counts as expired at once.
    if (negative || seconds == 0) return Clock::time_point::min();
    return now + std::chrono::seconds(seconds);
}

}  // namespace

std::optional<Clock::time_point> parseCookieDate(std::string_view text) {
    std::optional<ClockTime> time;
    std::optional<int> day, month, year;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isDateDelimiter(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !isDateDelimiter(text[end])) ++end;
        const std::string_view token = text.substr(at, end - at);
        at = end;
        if (token.empty()) continue;
        // Each token fills the first empty slot it fits, and the order decides ties: "21" could be
        // a day or a year and goes to the day. In "Wed, 21 Oct 2026 07:28:00 GMT" the words "Wed"
        // and "GMT" fit nothing and are passed over. A failed parse leaves its slot empty for a
        // later token.
        if (!time && (time = timeToken(token))) continue;
        if (!day && (day = numberToken(token, 1, 2))) continue;
        if (!month && (month = monthToken(token))) continue;
        if (!year) year = numberToken(token, 2, 4);
    }
    if (!time || !day || !month || !year) return std::nullopt;
    int fullYear = *year;
    // Two-digit years are widened: 94 becomes 1994 and 26 becomes 2026.
    if (fullYear >= 70 && fullYear <= 99) fullYear += 1900;
    if (fullYear >= 0 && fullYear <= 69) fullYear += 2000;
    if (fullYear < 1601 || *day < 1 || *day > daysInMonth(fullYear, *month) || time->hour > 23 || time->minute > 59 ||
        time->second > 59)
        return std::nullopt;
    // 21 Oct 2026 is day 20747, so 07:28:00 on it gives 20747 * 86400 + 26880 = 1792567680.
    const int64_t seconds =
        daysFromCivil(fullYear, *month, *day) * 86400 + time->hour * 3600 + time->minute * 60 + time->second;
    return Clock::time_point(std::chrono::seconds(seconds));
}

std::string defaultCookiePath(std::string_view requestPath) {
    if (requestPath.empty() || requestPath.front() != '/') return "/";
    // Finds at least the leading "/", so `last` is a valid index. "/a/b" gives "/a", and "/a"
    // gives "/".
    const std::size_t last = requestPath.rfind('/');
    if (last == 0) return "/";
    return std::string(requestPath.substr(0, last));
}

std::optional<SetCookie> parseSetCookie(std::string_view line, std::string_view requestPath, Clock::time_point now) {
    const std::size_t firstSemicolon = line.find(';');
    const std::string_view pair = line.substr(0, firstSemicolon);
    // The first "=" splits the pair, so a value may hold more of them: "a=b=c" has the value
    // "b=c".
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    SetCookie cookie;
    cookie.name = std::string(trimmedHeaderText(pair.substr(0, equals)));
    cookie.value = std::string(trimmedHeaderText(pair.substr(equals + 1)));
    if (cookie.name.empty()) return std::nullopt;

    std::optional<Clock::time_point> expires;
    std::optional<Clock::time_point> lastMaxAge;
    std::optional<std::string> path;
    // `rest` is either empty or begins with ";", which the loop relies on when it drops one
    // character per round.
    std::string_view rest = firstSemicolon == std::string_view::npos ? std::string_view() : line.substr(firstSemicolon);
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the ";"
        const std::size_t next = rest.find(';');
        const std::string_view attribute = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
        const std::size_t sign = attribute.find('=');
        const std::string_view name = trimmedHeaderText(attribute.substr(0, sign));
        const std::string_view value =
            sign == std::string_view::npos ? std::string_view() : trimmedHeaderText(attribute.substr(sign + 1));
        if (sameHeaderText(name, "expires")) {
            // An unreadable date leaves an earlier valid Expires in force; otherwise the last one
            // wins. Max-Age follows the same rule.
            if (const auto date = parseCookieDate(value)) expires = date;
        } else if (sameHeaderText(name, "max-age")) {
            if (const auto age = maxAge(value, now)) lastMaxAge = age;
        } else if (sameHeaderText(name, "domain")) {
            if (value.empty()) continue;
            std::string domain(value.front() == '.' ? value.substr(1) : value);
            for (char& c : domain) c = asciiLowercase(c);
            cookie.domain = std::move(domain);
        } else if (sameHeaderText(name, "path")) {
            // Unlike the dates, a bad Path clears an earlier good one, so the default path
            // applies.
            path = value.empty() || value.front() != '/' ? std::nullopt : std::optional<std::string>(value);
        } else if (sameHeaderText(name, "secure")) {
            cookie.secure = true;
        } else if (sameHeaderText(name, "httponly")) {
            cookie.httpOnly = true;
        }
    }
    cookie.path = path ? *path : defaultCookiePath(requestPath);
    // Chosen after the loop, so Max-Age outranks Expires in whichever order they stand.
    cookie.expiry = lastMaxAge ? lastMaxAge : expires;
    return cookie;
}

}  // namespace varnholt
