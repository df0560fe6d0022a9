// The wait between cine frames, the schedule of their deadlines and the production timer clock.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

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

// Rates below one frame per second, negative ones and NaN play at 1; NaN compares false with
// everything, so a plain lower bound could let it through. Saving power caps the rate at 8 without
// raising slower ones: 30 becomes 8, a wait of 125 ms, while 5 stays 5.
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
    // The wait is compared to the nanosecond: 30 frames per second must give exactly 33333333 ns.
    const nanoseconds expected(std::llround(1e9 / c.expectedRate));
    EXPECT_EQ(cineWait(c.fps, c.savingPower), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CineWait, testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DICOMCineClock, TimerWakesOnTheContextNotBeforeTheDeadlineAndNeverAfterItIsGone) {
    const DICOMCineClock clock = DICOMCineClock::timer();
    QObject context;
    std::optional<DICOMCineClock::TimePoint> woke;
    // A deadline 1.5 ms away is not a whole number of milliseconds, so a timer that cut the wait
    // down to 1 ms would wake too early and fail the comparison below.
    const DICOMCineClock::TimePoint deadline = clock.now() + std::chrono::microseconds(1500);
    clock.sleepUntil(deadline, &context, [&] { woke = std::chrono::steady_clock::now(); });
    EXPECT_FALSE(woke);  // never synchronously
    ASSERT_TRUE(test::spinUntil([&] { return woke.has_value(); }, 5000));
    EXPECT_GE(*woke, deadline);

    bool lateWake = false;
    auto gone = std::make_unique<QObject>();
    clock.sleepUntil(clock.now() + std::chrono::milliseconds(1), gone.get(), [&] { lateWake = true; });
    // The context goes while its wake is still pending, so the callback must be dropped with it.
    gone.reset();
    QElapsedTimer timer;
    timer.start();
    // Waits well past the 1 ms deadline, so that a wake which outlived its context would have time
    // to show. The result is ignored because only elapsed time ends this wait.
    test::spinUntil([&] { return timer.elapsed() > 30; });
    EXPECT_FALSE(lateWake);
}

struct DeadlineCase {
    const char* name;
    int nowMs;  // when the next deadline is asked for; the previous one was at 0
    int expectedMs;
};

// With a wait of 100 ms the next deadline stays at 100 as long as now is before 200. At 150 it is
// already past, so that frame plays at once and the schedule holds. From 200 on the schedule
// restarts at now, so at 1234 the missed frames are not played in a burst.
const DeadlineCase kDeadlineCases[] = {
    {"OnTimeOneWaitLater", 0, 100},
    {"LateWakeKeepsTheSchedule", 30, 100},
    {"FrameThatIsDueIsPlayedAtOnce", 150, 100},
    {"WholeWaitBehindStartsAgainFromNow", 200, 200},
    {"FarBehindStartsAgainFromNow", 1234, 1234},
};

class CineDeadline : public testing::TestWithParam<DeadlineCase> {};

TEST_P(CineDeadline, MatchesTable) {
    const DeadlineCase& c = GetParam();
    // A fixed point one hour after the clock's epoch keeps the table independent of the real time.
    const DICOMCineClock::TimePoint start{std::chrono::hours(1)};
    const auto ms = [&](int n) { return start + std::chrono::milliseconds(n); };
    EXPECT_EQ(nextCineDeadline(start, std::chrono::milliseconds(100), ms(c.nowMs)), ms(c.expectedMs));
}

INSTANTIATE_TEST_SUITE_P(Table, CineDeadline, testing::ValuesIn(kDeadlineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The production clock, measured: frames counted over two seconds of the steady clock.
// Late wakes only shift single frames; what is checked is the long-run rate: never
// faster than asked, and without the drift of a period measured from each late wake
// (a frame dropped now and then on a busy machine is allowed for).
class CinePlaybackRate : public testing::TestWithParam<double> {};

TEST_P(CinePlaybackRate, LongRunRateIsTheAskedRate) {
    const double fps = GetParam();
    const auto span = std::chrono::seconds(2);
    std::vector<DICOMCineClock::TimePoint> frames;
    bool playing = true;
    QEventLoop loop;
    // Ends the loop if playback stalls; playing is then still true and the assertion after the
    // loop reports it.
    QTimer::singleShot(std::chrono::seconds(20), &loop, &QEventLoop::quit);
    // Declared last, so it is destroyed first, before the locals that the playback callbacks refer
    // to.
    QObject context;
    playCine(
        DICOMCineClock::timer(), &context, [fps] { return cineWait(fps, false); }, [&] { return playing; },
        [&] {
            frames.push_back(std::chrono::steady_clock::now());
            if (frames.back() - frames.front() >= span) {
                playing = false;
                loop.quit();
            }
        });
    loop.exec();
    ASSERT_FALSE(playing) << "playback did not last two seconds";
    const std::chrono::duration<double> measured = frames.back() - frames.front();
    // N frames enclose N - 1 waits: 21 frames over 2 s are 10 per second, not 10.5.
    const double rate = static_cast<double>(frames.size() - 1) / measured.count();
    // At 60 frames per second the accepted range is 54 to 61.2, much tighter above than below.
    EXPECT_LE(rate, fps * 1.02) << frames.size() << " frames in " << measured.count() << " s";
    EXPECT_GE(rate, fps * 0.9) << frames.size() << " frames in " << measured.count() << " s";
}

INSTANTIATE_TEST_SUITE_P(Rates, CinePlaybackRate, testing::Values(10.0, 30.0, 60.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)) + "fps"; });

}  // namespace
}  // namespace varnholt
