#pragma once
// Timing of cine playback: the wait before each frame, the clock that sleeps it and the
// loop that keeps the frames on a steady schedule.
#include <QObject>
#include <chrono>
#include <functional>

namespace varnholt {

/// The wait before the next cine frame: 1 / max(fps, 1) seconds, and at least 1/8 s
/// while the system saves power. A rate that is not a number counts as 1 frame per second.
std::chrono::nanoseconds cineWait(double framesPerSecond, bool savingPower);

/// Sleeps until a deadline on the monotonic clock and then wakes the loop on the context's
/// thread; never wakes once the context is gone. Each sleep is a single shot: the loop asks
/// again after every frame, so the rate it reads is always the current one.
struct DICOMCineClock {
    using TimePoint = std::chrono::steady_clock::time_point;
    using Wake = std::function<void()>;
    std::function<TimePoint()> now;
    std::function<void(TimePoint deadline, QObject* context, Wake wake)> sleepUntil;

    /// The steady clock, slept by precise single-shot QTimers; never wakes before the deadline.
    static DICOMCineClock timer();
};

/// The deadline of the next frame: one wait after the previous deadline, so that late
/// wakes do not add up and the long-run rate is the asked one. When that moment is more
/// than a whole wait in the past the missed frames are dropped, not played in a burst:
/// the next frame is due at once and the schedule goes on from there.
DICOMCineClock::TimePoint nextCineDeadline(DICOMCineClock::TimePoint previous, std::chrono::nanoseconds wait,
                                           DICOMCineClock::TimePoint now);

/// Plays cine on the context's thread: sleeps until the next deadline (`wait` is read
/// anew before every sleep), then calls `frame`, and again, for as long as `playing`
/// answers true. `playing` is asked before every sleep and after every wake.
void playCine(const DICOMCineClock& clock, QObject* context, std::function<std::chrono::nanoseconds()> wait,
              std::function<bool()> playing, std::function<void()> frame);

}  // namespace varnholt
