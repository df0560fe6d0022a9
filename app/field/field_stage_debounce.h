#pragma once
// The field stage's wait before a render, on the event loop: one single-shot precise
// QTimer, which Qt runs on the monotonic clock.
#include <QTimer>
#include <functional>

#include "field/field_stage.h"

namespace varnholt {

class FieldTimerDebounce final : public FieldDebounce {
public:
    FieldTimerDebounce();

    void start(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void stop() override;

private:
    QTimer timer_;
    std::function<void()> fire_;
};

}  // namespace varnholt
