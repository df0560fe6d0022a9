#pragma once
// A cine clock the test winds by hand: every sleep is recorded, and `tick()` wakes the
// oldest sleeper at once, so playback is stepped frame by frame without waiting.
#include <QObject>
#include <QPointer>
#include <chrono>
#include <deque>
#include <memory>

#include "workspace/dicom_cine_clock.h"

namespace varnholt::test {

class ManualCineClock {
public:
    struct Sleep {
        std::chrono::nanoseconds wait{};
        QPointer<QObject> context;
        DICOMCineClock::Wake wake;
    };

    DICOMCineClock clock() const {
        return DICOMCineClock{[sleeps = sleeps_](std::chrono::nanoseconds wait, QObject* context,
                                                 DICOMCineClock::Wake wake) {
            sleeps->push_back(Sleep{wait, context, std::move(wake)});
        }};
    }

    /// Sleeps not yet woken.
    std::size_t pending() const { return sleeps_->size(); }
    /// The wait of the sleep `tick()` would end next.
    std::chrono::nanoseconds nextWait() const { return sleeps_->front().wait; }

    /// Ends the oldest sleep: its wake runs now unless its context is gone. False when
    /// nothing sleeps.
    bool tick() {
        if (sleeps_->empty()) return false;
        Sleep sleep = std::move(sleeps_->front());
        sleeps_->pop_front();
        if (sleep.context) sleep.wake();
        return true;
    }

private:
    std::shared_ptr<std::deque<Sleep>> sleeps_ = std::make_shared<std::deque<Sleep>>();
};

}  // namespace varnholt::test
