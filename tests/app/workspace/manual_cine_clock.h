#pragma once
// A cine clock the test winds by hand: its time stands still until a tick, every sleep is
// recorded, and `tick()` moves the time to the oldest sleeper's deadline and wakes it at
// once, so playback is stepped frame by frame without waiting.
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>

#include "workspace/dicom_cine_clock.h"

namespace varnholt::test {

class ManualCineClock {
public:
    struct Sleep {
        DICOMCineClock::TimePoint deadline{};
        QPointer<QObject> context;
        DICOMCineClock::Wake wake;
    };

    DICOMCineClock clock() const {
        return DICOMCineClock{[state = state_] { return state->now; },
                              [state = state_](DICOMCineClock::TimePoint deadline, QObject* context,
                                               DICOMCineClock::Wake wake) {
                                  state->sleeps.push_back(Sleep{deadline, context, std::move(wake)});
                              }};
    }

    /// Sleeps not yet woken.
    std::size_t pending() const { return state_->sleeps.size(); }
    /// How long the sleep `tick()` would end next lasts from now.
    std::chrono::nanoseconds nextWait() const { return state_->sleeps.front().deadline - state_->now; }

    /// Ends the oldest sleep at its deadline: its wake runs now unless its context is gone.
    /// False when nothing sleeps.
    bool tick() {
        if (state_->sleeps.empty()) return false;
        Sleep sleep = std::move(state_->sleeps.front());
        state_->sleeps.pop_front();
        state_->now = std::max(state_->now, sleep.deadline);
        if (sleep.context) sleep.wake();
        return true;
    }

private:
    struct State {
        DICOMCineClock::TimePoint now{};
        std::deque<Sleep> sleeps;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace varnholt::test
