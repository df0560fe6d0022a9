/*
 * Plays frames as a chain of single sleeps: each wake shows a frame and arranges the next sleep.
 * The clock, the callbacks and the last deadline sit in one shared loop object, which the pending
 * wake keeps alive. When playback stops, no new wake is arranged and the loop is released.
 */
#include "workspace/dicom_cine_clock.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace varnholt {

namespace {
constexpr double kSlowestRate = 1;
constexpr double kPowerSavingRate = 8;

using TimePoint = DICOMCineClock::TimePoint;

/// A QTimer counts whole milliseconds: it sleeps the remainder rounded up, and sleeps
/// again if it woke early.
void sleepOnTimer(TimePoint deadline, QObject* context, DICOMCineClock::Wake wake) {
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // With 33.3 ms left the timer gets 34. A deadline already past gives 0, so the wake still
    // comes from the event loop and not from inside this call.
    QTimer::singleShot(std::max(remaining, std::chrono::milliseconds(0)), Qt::PreciseTimer, context,
                       [deadline, context, wake = std::move(wake)]() mutable {
                           if (std::chrono::steady_clock::now() < deadline)
                               sleepOnTimer(deadline, context, std::move(wake));
                           else
                               wake();
                       });
}

struct CineLoop {
    DICOMCineClock clock;
    QObject* context;
    std::function<std::chrono::nanoseconds()> wait;
    std::function<bool()> playing;
    std::function<void()> frame;
    TimePoint deadline;
};

void sleepToNextFrame(const std::shared_ptr<CineLoop>& loop) {
    if (!loop->playing()) return;
    // Counted from the last deadline, not from the wake, so the time spent in frame does not
    // lengthen the interval.
    loop->deadline = nextCineDeadline(loop->deadline, loop->wait(), loop->clock.now());
    loop->clock.sleepUntil(loop->deadline, loop->context, [loop] {
        if (!loop->playing()) return;
        loop->frame();
        // If the frame has just stopped playback, this call returns at its first check.
        sleepToNextFrame(loop);
    });
}
}  // namespace

std::chrono::nanoseconds cineWait(double framesPerSecond, bool savingPower) {
    double rate = framesPerSecond >= kSlowestRate ? framesPerSecond : kSlowestRate;  // NaN too
    // 30 frames per second drop to 8, a wait of 125 ms; slower rates stay as they are.
    if (savingPower) rate = std::min(rate, kPowerSavingRate);
    const std::chrono::duration<double> seconds(1.0 / rate);
    return std::chrono::round<std::chrono::nanoseconds>(seconds);
}

DICOMCineClock DICOMCineClock::timer() {
    return DICOMCineClock{[] { return std::chrono::steady_clock::now(); }, sleepOnTimer};
}

TimePoint nextCineDeadline(TimePoint previous, std::chrono::nanoseconds wait, TimePoint now) {
    const TimePoint next = previous + wait;
    // With a wait of 100 ms and the previous deadline at 0, a call at 150 still gives 100, while
    // one at 200 gives 200 and drops the missed frame.
    return next + wait <= now ? now : next;
}

void playCine(const DICOMCineClock& clock, QObject* context, std::function<std::chrono::nanoseconds()> wait,
              std::function<bool()> playing, std::function<void()> frame) {
    // The first frame is due one wait after the start.
    sleepToNextFrame(std::make_shared<CineLoop>(
        CineLoop{clock, context, std::move(wait), std::move(playing), std::move(frame), clock.now()}));
}

}  // namespace varnholt
