// The wait between cine frames and the production timer clock.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cmath>
#include <limits>

#include "spin_until.h"
#include "workspace/dicom_cine_clock.h"

namespace varnholt {
namespace {

using std::chrono::nanoseconds;

struct WaitCase {
    const char* name;
    double fps;
    bool savingPower;
    double expectedRate;
};

const WaitCase kWaitCases[] = {
    {"ZeroPlaysOnePerSecond", 0, false, 1},
    {"HalfPlaysOnePerSecond", 0.5, false, 1},
    {"NegativePlaysOnePerSecond", -4, false, 1},
    {"NotANumberPlaysOnePerSecond", std::numeric_limits<double>::quiet_NaN(), false, 1},
    {"TenAsAsked", 10, false, 10},
    {"ThirtyAsAsked", 30, false, 30},
    {"ThirtyCappedWhileSavingPower", 30, true, 8},
    {"EightKeptWhileSavingPower", 8, true, 8},
    {"FiveKeptWhileSavingPower", 5, true, 5},
    {"HalfStillOneWhileSavingPower", 0.5, true, 1},
};

class CineWait : public testing::TestWithParam<WaitCase> {};

TEST_P(CineWait, MatchesTable) {
    const WaitCase& c = GetParam();
    const nanoseconds expected(std::llround(1e9 / c.expectedRate));
    EXPECT_EQ(cineWait(c.fps, c.savingPower), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CineWait, testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DICOMCineClock, TimerWakesOnTheContextAndNeverAfterItIsGone) {
    const DICOMCineClock clock = DICOMCineClock::timer();
    QObject context;
    bool woke = false;
    clock.sleep(std::chrono::milliseconds(1), &context, [&] { woke = true; });
    EXPECT_FALSE(woke);  // never synchronously
    EXPECT_TRUE(test::spinUntil([&] { return woke; }, 5000));

    bool lateWake = false;
    auto gone = std::make_unique<QObject>();
    clock.sleep(std::chrono::milliseconds(1), gone.get(), [&] { lateWake = true; });
    gone.reset();
    QElapsedTimer timer;
    timer.start();
    test::spinUntil([&] { return timer.elapsed() > 30; });
    EXPECT_FALSE(lateWake);
}

}  // namespace
}  // namespace varnholt
