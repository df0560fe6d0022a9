/*
 * Converts between moments and ISO 8601 text by splitting Unix seconds into a day count and a time
 * of day. The calendar arithmetic is left to the chrono types, while the range checks and the
 * fixed-position parsing are done here. Writing reports a bad moment by throwing, whereas reading
 * returns nothing for bad text.
 */
#include "simulator/timestamp.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "simulator/data_coding.h"

namespace varnholt {

namespace {

using namespace std::chrono;

constexpr int64_t kSecondsPerDay = 86400;
// 0001-01-01 and 10000-01-01 as days since the Unix epoch.
const int64_t kFirstDay = sys_days{year{1} / January / 1}.time_since_epoch().count();
// This day is the first one outside the range, so comparisons against it must exclude equality.
const int64_t kEndDay = sys_days{year{10000} / January / 1}.time_since_epoch().count();

// Accepts plain digits alone, so a sign or space inside a number is refused. On failure the output
// may be untouched or partly built and must not be used.
bool readDigits(std::string_view text, size_t at, size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

Timestamp Timestamp::now() {
    const auto sinceEpoch = duration_cast<duration<double>>(system_clock::now().time_since_epoch());
    return fromUnixSeconds(sinceEpoch.count());
}

std::string iso8601Text(Timestamp moment) {
    const double unix = moment.unixSeconds();
    if (!std::isfinite(unix)) throw DataEncodingError("Не удалось записать данные: дата не является конечным числом.");
    const double whole = std::floor(unix);
    // The range is tested while the value is still a double, because converting one that does not
    // fit into int64_t is undefined.
    if (whole < double(kFirstDay * kSecondsPerDay) || whole >= double(kEndDay * kSecondsPerDay))
        throw DataEncodingError("Не удалось записать данные: дата вне допустимого диапазона.");
    const auto seconds = static_cast<int64_t>(whole);
    int64_t days = seconds / kSecondsPerDay;
    int64_t rest = seconds % kSecondsPerDay;
    // Division truncates toward zero, so moments before 1970 leave a negative remainder. For -1
    // second, day 0 and rest -1 become day -1 and rest 86399, giving 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += kSecondsPerDay;
        days -= 1;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", int(ymd.year()), unsigned(ymd.month()),
                       unsigned(ymd.day()), rest / 3600, rest / 60 % 60, rest % 60);
}

std::optional<Timestamp> timestampFromISO8601(std::string_view text) {
    int y, mo, d, h, mi, s;
    // Twenty characters are the date, the time and at least one zone character, which makes the
    // fixed indexes below and substr(19) valid.
    if (text.size() < 20) return std::nullopt;
    if (!readDigits(text, 0, 4, y) || text[4] != '-' || !readDigits(text, 5, 2, mo) || text[7] != '-' ||
        !readDigits(text, 8, 2, d) || text[10] != 'T' || !readDigits(text, 11, 2, h) || text[13] != ':' ||
        !readDigits(text, 14, 2, mi) || text[16] != ':' || !readDigits(text, 17, 2, s))
        return std::nullopt;
    int64_t offset = 0;
    const std::string_view zone = text.substr(19);
    if (zone != "Z") {
        int oh, om;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !readDigits(zone, 1, 2, oh) || zone[3] != ':' ||
            !readDigits(zone, 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        // The offset is how far local time runs ahead of UTC, so it is subtracted later:
        // 12:00:00+03:00 has the offset 10800 and becomes 09:00:00Z.
        offset = (int64_t{oh} * 3600 + om * 60) * (zone[0] == '+' ? 1 : -1);
    }
    const year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    // The calendar check refuses dates such as 30 February and must come before the conversion to
    // days. A leap second written as 60 is refused too.
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const int64_t days = sys_days{ymd}.time_since_epoch().count();
    const int64_t unix = days * kSecondsPerDay + h * 3600 + mi * 60 + s - offset;
    return Timestamp::fromUnixSeconds(double(unix));
}

}  // namespace varnholt
