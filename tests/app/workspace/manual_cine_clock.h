#pragma once
// A cine clock the test winds by hand: its time stands still until a tick, every sleep is
// recorded, and `tick()` moves the time to the oldest sleeper's deadline and wakes it at
// once, so playback is stepped frame by frame without waiting; `advance()` moves the time
// by a given step and wakes whatever fell due (the render's quiet period).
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

    /// The clock handed to the workspace. It sees this object's state only while this
    /// object lives: a sleeper's wake holds the playback that holds the clock, so a strong
    /// reference here would keep a sleep that never ends alive for ever.
    DICOMCineClock clock() const {
        const std::weak_ptr<State> weak = state_;
        return DICOMCineClock{[weak] {
                                  const auto state = weak.lock();
                                  return state ? state->now : DICOMCineClock::TimePoint{};
                              },
                              [weak](DICOMCineClock::TimePoint deadline, QObject* context, DICOMCineClock::Wake wake) {
                                  if (const auto state = weak.lock())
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

    /// Moves the time forward by `step` and wakes, oldest deadline first, every sleep due
    /// by then (sleeps begun by a wake are woken too when they are due). Returns how many
    /// woke.
    int advance(std::chrono::nanoseconds step) {
        const DICOMCineClock::TimePoint until = state_->now + step;
        int woken = 0;
        for (;;) {
            auto& sleeps = state_->sleeps;
            const auto due = std::min_element(sleeps.begin(), sleeps.end(),
                                              [](const Sleep& a, const Sleep& b) { return a.deadline < b.deadline; });
            if (due == sleeps.end() || due->deadline > until) break;
            Sleep sleep = std::move(*due);
            sleeps.erase(due);
            state_->now = std::max(state_->now, sleep.deadline);
            if (sleep.context) sleep.wake();
            ++woken;
        }
        state_->now = until;
        return woken;
    }

private:
    struct State {
        DICOMCineClock::TimePoint now{};
        std::deque<Sleep> sleeps;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace varnholt::test
