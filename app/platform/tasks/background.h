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
#include <stop_token>
#include <utility>

#include "platform/tasks/replying_job.h"
#include "platform/tasks/task_handle.h"

namespace varnholt::platform {

namespace detail {
/// Starts `work` on the shared pool (QThreadPool::globalInstance()).
void startOnPool(std::function<void()> work);
}  // namespace detail

template <class T>
void runInBackground(QObject* receiver, const TaskHandle& task, std::function<T(std::stop_token)> job,
                     std::function<void(T)> onValue, std::function<void(std::exception_ptr)> onError) {
    detail::startOnPool(detail::replyingJob<T>(receiver, task, std::move(job), std::move(onValue), std::move(onError)));
}

/// The same for a job without a value.
void runInBackground(QObject* receiver, const TaskHandle& task, std::function<void(std::stop_token)> job,
                     std::function<void()> onDone, std::function<void(std::exception_ptr)> onError);

}  // namespace varnholt::platform
