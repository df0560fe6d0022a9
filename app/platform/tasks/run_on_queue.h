#pragma once
// Runs a job on a serial queue and reports its end on the receiver's thread, as
// runInBackground (platform/tasks/background.h) does for the shared pool: the job gets the
// task's token, the report comes after the job has returned or thrown (Cancelled
// included), and nothing is called once the receiver is gone. A job the queue drops at
// its end reports nothing.
#include <QObject>
#include <exception>
#include <functional>
#include <stop_token>
#include <utility>

#include "platform/tasks/replying_job.h"
#include "platform/tasks/serial_queue.h"
#include "platform/tasks/task_handle.h"

namespace varnholt::platform {

template <class T>
void runOnQueue(SerialQueue& queue, QObject* receiver, const TaskHandle& task, std::function<T(std::stop_token)> job,
                std::function<void(T)> onValue, std::function<void(std::exception_ptr)> onError) {
    queue.post(detail::replyingJob<T>(receiver, task, std::move(job), std::move(onValue), std::move(onError)));
}

}  // namespace varnholt::platform
