#include "platform/tasks/task_handle.h"

#include <optional>
#include <utility>

namespace varnholt::platform {

namespace {
/// Passes a caller's stop on to the task's own source.
struct ForwardStop {
    std::stop_source target;
    void operator()() noexcept { target.request_stop(); }
};
}  // namespace

struct TaskHandle::State {
    std::stop_source source;
    std::optional<std::stop_callback<ForwardStop>> forward;  // deregistered with the state
};

TaskHandle TaskHandle::make(std::stop_token caller) {
    TaskHandle handle;
    handle.state_ = std::make_shared<State>();
    // Runs at once when the caller has already stopped.
    handle.state_->forward.emplace(std::move(caller), ForwardStop{handle.state_->source});
    return handle;
}

void TaskHandle::cancel() const {
    if (state_) state_->source.request_stop();
}

bool TaskHandle::cancelled() const { return state_ && state_->source.stop_requested(); }

std::stop_token TaskHandle::token() const { return state_ ? state_->source.get_token() : std::stop_token{}; }

}  // namespace varnholt::platform
