#pragma once
// Runs a job on the shared thread pool and reports its end on the receiver's thread.
// The job gets the task's token: cancelling the task (or the caller it was made from)
// asks the job to stop, and the report still comes only after the job has returned or
// thrown. Cancelled (support/cancelled.h) thrown by the job arrives in onError like any
// other exception. Nothing is called when the receiver is destroyed before the report.
#include <QObject>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

#include "platform/tasks/delivery.h"
#include "platform/tasks/task_handle.h"

namespace varnholt::platform {

namespace detail {
/// Starts `work` on the shared pool (QThreadPool::globalInstance()).
void startOnPool(std::function<void()> work);
}  // namespace detail

template <class T>
void runInBackground(QObject* receiver, const TaskHandle& task, std::function<T(std::stop_token)> job,
                     std::function<void(T)> onValue, std::function<void(std::exception_ptr)> onError) {
    auto delivery = std::make_shared<Delivery>(receiver);
    // The handle travels with the job: it keeps the caller's stop forwarded until the end.
    detail::startOnPool(
        [delivery, task, job = std::move(job), onValue = std::move(onValue), onError = std::move(onError)]() mutable {
            auto value = std::make_shared<std::optional<T>>();
            std::exception_ptr error;
            try {
                value->emplace(job(task.token()));
            } catch (...) {
                error = std::current_exception();
            }
            delivery->send([value, error, onValue = std::move(onValue), onError = std::move(onError)] {
                if (error) {
                    if (onError) onError(error);
                } else if (onValue) {
                    onValue(std::move(**value));
                }
            });
        });
}

/// The same for a job without a value.
void runInBackground(QObject* receiver, const TaskHandle& task, std::function<void(std::stop_token)> job,
                     std::function<void()> onDone, std::function<void(std::exception_ptr)> onError);

}  // namespace varnholt::platform
