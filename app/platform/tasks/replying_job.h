#pragma once
// The body the background runners share: a job that runs `job` with the task's token
// wherever it is started and then reports its value, or what it threw, on the receiver's
// thread (Cancelled like any other exception); nothing once the receiver is gone. The
// report is prepared here, so make the job while the receiver surely lives.
#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

#include "platform/tasks/delivery.h"
#include "platform/tasks/task_handle.h"

namespace varnholt::platform::detail {

template <class T>
std::function<void()> replyingJob(QObject* receiver, TaskHandle task, std::function<T(std::stop_token)> job,
                                  std::function<void(T)> onValue, std::function<void(std::exception_ptr)> onError) {
    auto delivery = std::make_shared<Delivery>(receiver);
    // The handle travels with the job: it keeps the caller's stop forwarded until the end.
    return [delivery, task = std::move(task), job = std::move(job), onValue = std::move(onValue),
            onError = std::move(onError)]() mutable {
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
    };
}

/// The same for a job without a value.
std::function<void()> replyingJob(QObject* receiver, TaskHandle task, std::function<void(std::stop_token)> job,
                                  std::function<void()> onDone, std::function<void(std::exception_ptr)> onError);

}  // namespace varnholt::platform::detail
