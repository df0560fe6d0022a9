// The service's time stamps: the one form taken, the near misses refused, and the moment read.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "cabinet/internet_date.h"

namespace varnholt {
namespace {

// Two functions are held to literal time stamps: isInternetDate judges the form, and
// parseInternetDate gives the moment as an optional that is empty when there is none. The first
// test puts its table through both and expects the same verdict. The second compares the moments
// read with values built from chrono types. The last shows where the two functions part: a
// well-formed date beyond the clock's range keeps its form but yields no moment.
TEST(InternetDate, TakesOnlyTheFullForm) {
    // One verdict serves both functions, so a row marked true must also lie within the clock's
    // range. The February rows cover the century rule: 2000 divides by 400 and has a 29th, while
    // 1900 divides by 100 but not by 400 and has none.
    const std::pair<const char*, bool> cases[] = {
        {"2026-12-20T09:15:00Z", true},
        {"2026-12-20T09:15:00+03:00", true},
        {"2026-12-20T09:15:00-11:30", true},
        {"2026-12-20T09:15:00-00:00", true},
        {"2026-12-20T09:15:00.250Z", true},
        {"2026-12-20T09:15:00.2+03:00", true},
        {"2026-12-20T09:15:00.123456789012Z", true},
        // fractions only after a full stop, with at least one digit
        {"2026-12-20T09:15:00.Z", false},
        {"2026-12-20T09:15:00,250Z", false},
        {"2026-12-20T09:15:00250Z", false},
        {"2026-12-20T09:15:00.25.0Z", false},
        // the time to the second, and a zone
        {"2026-12-20T09:15Z", false},
        {"2026-12-20T09Z", false},
        {"2026-12-20T09:15:00", false},
        {"2026-12-20T09:15:00.250", false},
        {"2026-12-20", false},
        // letters and separators exactly
        {"2026-12-20t09:15:00Z", false},
        {"2026-12-20T09:15:00z", false},
        {"2026-12-20 09:15:00Z", false},
        {"20261220T091500Z", false},
        {"2026-12-20T09:15:00 Z", false},
        {" 2026-12-20T09:15:00Z", false},
        {"2026-12-20T09:15:00Z ", false},
        {"2026-12-20T09:15:00Z\n", false},
        {"2026-12-20T09:15:00ZZ", false},
        {"2026-12-20T09:15:00UTC", false},
        // offsets
        {"2026-12-20T09:15:00+0300", false},
        {"2026-12-20T09:15:00+03", false},
        {"2026-12-20T09:15:00+3:00", false},
        {"2026-12-20T09:15:00+24:00", false},
        {"2026-12-20T09:15:00+05:60", false},
        {"2026-12-20T09:15:00+23:59", true},
        // digit counts
        {"226-12-20T09:15:00Z", false},
        {"+2026-12-20T09:15:00Z", false},
        {"02026-12-20T09:15:00Z", false},
        {"2026-1-20T09:15:00Z", false},
        {"2026-12-2T09:15:00Z", false},
        {"2026-12-20T9:15:00Z", false},
        {"2026-12-20T09:15:0Z", false},
        {"2026-12-20T09:15:00.+03:00", false},
        // ranges
        {"2026-00-10T00:00:00Z", false},
        {"2026-13-10T00:00:00Z", false},
        {"2026-12-00T00:00:00Z", false},
        {"2026-12-32T00:00:00Z", false},
        {"2026-04-31T00:00:00Z", false},
        {"2026-04-30T00:00:00Z", true},
        {"2024-02-29T00:00:00Z", true},
        {"2026-02-29T00:00:00Z", false},
        {"2000-02-29T00:00:00Z", true},
        {"1900-02-29T00:00:00Z", false},
        {"2026-12-20T23:59:59Z", true},
        {"2026-12-20T24:00:00Z", false},
        {"2026-12-20T23:60:00Z", false},
        {"2026-12-20T23:59:60Z", false},  // no leap seconds
        {"", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(isInternetDate(text), valid) << text;
        EXPECT_EQ(parseInternetDate(text).has_value(), valid) << text;
    }
}

TEST(InternetDate, ReadsTheMoment) {
    using namespace std::chrono;
    // A day-resolution time point, to which the rows add finer units. Adding nanoseconds converts
    // implicitly to system_clock::time_point only where that clock ticks in nanoseconds or finer;
    // with a coarser tick the table would not compile.
    const sys_days day = 2026y / December / 20;
    // The offset is subtracted from the written time: 21:30 at -02:30 is midnight UTC. A fraction
    // runs forward even before 1970, so 23:59:59.25 lies 750 ms before the epoch, not 1250. Digits
    // past the nanosecond are cut, not rounded: .0000000019 gives 1 ns.
    const std::pair<const char*, system_clock::time_point> cases[] = {
        {"1970-01-01T00:00:00Z", system_clock::time_point{}},
        {"1970-01-01T03:00:00+03:00", system_clock::time_point{}},
        {"1969-12-31T21:30:00-02:30", system_clock::time_point{}},
        {"1970-01-01T00:00:00.5Z", system_clock::time_point{milliseconds{500}}},
        {"1969-12-31T23:59:59.25Z", system_clock::time_point{-milliseconds{750}}},
        {"2026-12-20T09:15:00.250+03:00", day + 6h + 15min + 250ms},
        {"2026-12-20T00:00:00.000000001Z", day + nanoseconds{1}},
        {"2026-12-20T00:00:00.0000000019Z", day + nanoseconds{1}},
        {"2026-12-21T02:00:00+14:00", day + 12h},
    };
    // The optional is compared directly with the moment; an empty one equals no time point, so a
    // refused row fails here without being dereferenced.
    for (const auto& [text, moment] : cases) EXPECT_EQ(parseInternetDate(text), moment) << text;
}

TEST(InternetDate, FormBeyondTheClock) {
    // Well formed, but outside what the platform clock can hold: the form is taken, the
    // moment is not made up.
    for (const char* text : {"9999-12-31T23:59:59Z", "0001-01-01T00:00:00Z"}) {
        // A 64-bit count of nanoseconds reaches about 292 years either side of 1970, which leaves
        // the years 1 and 9999 outside.
        EXPECT_TRUE(isInternetDate(text)) << text;
        EXPECT_FALSE(parseInternetDate(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace varnholt
