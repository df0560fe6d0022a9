#pragma once
// The handle of one background task: a shared stop source that the model keeps and
// cancels when the task's input is no longer wanted. A handle made from a caller's
// token stops as soon as that caller stops, so cancelling an outer task also stops
// the work it is waiting for.
#include <memory>
#include <stop_token>

namespace varnholt::platform {

class TaskHandle {  // copyable; copies share one task; empty = no task
public:
    TaskHandle() = default;

    /// A new task that is stopped at once when `caller` is (or becomes) stopped, for as
    /// long as a copy of the handle exists (the runner keeps one while the job runs).
    static TaskHandle make(std::stop_token caller = {});

    /// Requests a stop; nothing for an empty handle.
    void cancel() const;
    /// True once a stop was requested.
    bool cancelled() const;
    /// The token the job polls; a token that never stops for an empty handle.
    std::stop_token token() const;
    explicit operator bool() const { return state_ != nullptr; }

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace varnholt::platform
