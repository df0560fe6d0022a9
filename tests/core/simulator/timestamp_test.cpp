// The two date forms: ISO 8601 text with whole seconds in UTC, and what text is refused.
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "simulator/data_coding.h"
#include "simulator/timestamp.h"

namespace varnholt {

namespace {

TEST(SimulatorTimestamp, WritesUTCWholeSeconds) {
    EXPECT_EQ(iso8601Text(Timestamp{0}), "2001-01-01T00:00:00Z");
    // Fractions are rounded down, not to the nearest second. Before the reference date this
    // matters more: -0.5 becomes -1, the last second of 2000, whereas cutting off the fraction
    // would give 0.
    EXPECT_EQ(iso8601Text(Timestamp{0.999}), "2001-01-01T00:00:00Z");
    EXPECT_EQ(iso8601Text(Timestamp{-0.5}), "2000-12-31T23:59:59Z");
    EXPECT_EQ(iso8601Text(Timestamp::fromUnixSeconds(951782400)), "2000-02-29T00:00:00Z");
    EXPECT_EQ(iso8601Text(Timestamp::fromUnixSeconds(0)), "1970-01-01T00:00:00Z");
}

TEST(SimulatorTimestamp, RefusesToWriteImpossibleMoments) {
    // 1e300 is finite but far beyond what a calendar date or a 64-bit second count can hold, so
    // checking for NaN and infinity is not enough.
    for (double seconds : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300})
        EXPECT_THROW(iso8601Text(Timestamp{seconds}), DataEncodingError) << seconds;
}

struct ReadCase {
    const char* text;
    std::optional<double> sinceReference;
};

// An offset is subtracted to reach UTC: 03:00 at +03:00 is midnight. 29 February exists in 2000
// but not in 2001. Fractions, a lower-case z, a space for the T and an offset without a colon are
// refused.
const ReadCase kReadCases[] = {
    {"2001-01-01T00:00:00Z", 0},
    {"2001-01-01T03:00:00+03:00", 0},
    {"2000-12-31T23:00:00-01:00", 0},
    {"2000-02-29T00:00:00Z", -26524800},
    {"2001-02-29T00:00:00Z", std::nullopt},
    {"2001-01-01T24:00:00Z", std::nullopt},
    {"2001-01-01T00:00:60Z", std::nullopt},
    {"2001-01-01T00:00:00.5Z", std::nullopt},
    {"2001-01-01T00:00:00", std::nullopt},
    {"2001-01-01T00:00:00z", std::nullopt},
    {"2001-01-01 00:00:00Z", std::nullopt},
    {"2001-01-01T00:00:00+0300", std::nullopt},
    {"0000-01-01T00:00:00Z", std::nullopt},
    {"", std::nullopt},
};

TEST(SimulatorTimestamp, ReadsInternetDateTime) {
    for (const ReadCase& c : kReadCases) {
        const std::optional<Timestamp> read = timestampFromISO8601(c.text);
        // Must be an assertion, because the expected value is dereferenced below whenever a time
        // was read.
        ASSERT_EQ(read.has_value(), c.sinceReference.has_value()) << c.text;
        if (read) {
            EXPECT_EQ(read->sinceReferenceDate, *c.sinceReference) << c.text;
        }
    }
}

}  // namespace

}  // namespace varnholt
