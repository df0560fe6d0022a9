#pragma once
// Timing of cine playback: the wait before each frame and the clock that sleeps it.
#include <QObject>
#include <chrono>
#include <functional>

namespace varnholt {

/// The wait before the next cine frame: 1 / max(fps, 1) seconds, and at least 1/8 s
/// while the system saves power. A rate that is not a number counts as 1 frame per second.
std::chrono::nanoseconds cineWait(double framesPerSecond, bool savingPower);

/// Sleeps one cine wait and then wakes the loop on the context's thread; never wakes
/// once the context is gone. Each sleep is a single shot: the loop asks again after
/// every frame, so the rate it reads is always the current one.
struct DICOMCineClock {
    using Wake = std::function<void()>;
    std::function<void(std::chrono::nanoseconds wait, QObject* context, Wake wake)> sleep;

    /// A precise single-shot QTimer on the monotonic clock, rounded up to whole
    /// milliseconds so that playback never runs faster than asked.
    static DICOMCineClock timer();
};

}  // namespace varnholt
