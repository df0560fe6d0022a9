#include "platform/tasks/background.h"

namespace varnholt::platform {

namespace detail {
void startOnPool(std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }
}  // namespace detail

void runInBackground(QObject* receiver, const TaskHandle& task, std::function<void(std::stop_token)> job,
                     std::function<void()> onDone, std::function<void(std::exception_ptr)> onError) {
    auto delivery = std::make_shared<Delivery>(receiver);
    detail::startOnPool(
        [delivery, task, job = std::move(job), onDone = std::move(onDone), onError = std::move(onError)]() mutable {
            std::exception_ptr error;
            try {
                job(task.token());
            } catch (...) {
                error = std::current_exception();
            }
            delivery->send([error, onDone = std::move(onDone), onError = std::move(onError)] {
                if (error) {
                    if (onError) onError(error);
                } else if (onDone) {
                    onDone();
                }
            });
        });
}

}  // namespace varnholt::platform
