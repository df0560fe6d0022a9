// The "mm:ss" text of a playback position: whole minutes and seconds, fractions cut off,
// nothing negative or undefined.
#include <gtest/gtest.h>

#include <limits>

#include "video/operative_media_controller.h"

namespace varnholt {
namespace {

TEST(MediaTimeFormat, WholeMinutesAndSecondsOfAPosition) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00"},
        {59.99, "00:59"},
        {59.999, "00:59"},
        {65.9, "01:05"},
        {3600, "60:00"},
        {3725, "62:05"},
        {6000.5, "100:00"},
        {-3, "00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00"},
        {std::numeric_limits<double>::infinity(), "00:00"},
        {-std::numeric_limits<double>::infinity(), "00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(OperativeMediaController::format(c.seconds), QString::fromLatin1(c.text));
    }
}

}  // namespace
}  // namespace varnholt
