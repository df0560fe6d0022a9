/*
 * Hands jobs without a value to the shared thread pool, wrapped together with their report.
 */
#include "platform/tasks/background.h"

namespace varnholt::platform {

namespace detail {
void startOnPool(std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }
}  // namespace detail

void runInBackground(QObject* receiver, const TaskHandle& task, std::function<void(std::stop_token)> job,
                     std::function<void()> onDone, std::function<void(std::exception_ptr)> onError) {
    // replyingJob runs on the calling thread before the pool starts anything, so the receiver must
    // be alive here.
    detail::startOnPool(detail::replyingJob(receiver, task, std::move(job), std::move(onDone), std::move(onError)));
}

}  // namespace varnholt::platform
