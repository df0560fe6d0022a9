/*
 * Keeps one pending call and runs it when the timer expires, unless a new start replaces it or a
 * stop drops it.
 */
#include "field/field_stage_debounce.h"

#include <utility>

namespace varnholt {

FieldTimerDebounce::FieldTimerDebounce() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // Taken first: the call may start the next wait.
        if (auto fire = std::exchange(fire_, nullptr)) fire();
    });
}

void FieldTimerDebounce::start(std::chrono::milliseconds delay, std::function<void()> fire) {
    fire_ = std::move(fire);
    // Starting a running QTimer restarts it, so the full delay counts again.
    timer_.start(delay);
}

void FieldTimerDebounce::stop() {
    timer_.stop();
    fire_ = nullptr;
}

}  // namespace varnholt
