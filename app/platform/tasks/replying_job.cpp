/*
 * Adapts a job without a value to the template, which needs one to store, by returning an empty
 * struct.
 */
#include "platform/tasks/replying_job.h"

namespace varnholt::platform::detail {

namespace {
struct Done {};
}  // namespace

std::function<void()> replyingJob(QObject* receiver, TaskHandle task, std::function<void(std::stop_token)> job,
                                  std::function<void()> onDone, std::function<void(std::exception_ptr)> onError) {
    std::function<void(Done)> done;
    // An empty `onDone` leaves `done` empty too, so the template skips it; wrapped, it would throw
    // when called.
    if (onDone) done = [onDone = std::move(onDone)](Done) { onDone(); };
    return replyingJob<Done>(
        receiver, std::move(task),
        [job = std::move(job)](std::stop_token stop) {
            job(std::move(stop));
            return Done{};
        },
        std::move(done), std::move(onError));
}

}  // namespace varnholt::platform::detail
