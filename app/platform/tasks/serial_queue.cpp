/*
 * Feeds a single worker thread from a deque: post and runAndWait both append through push, and
 * work takes jobs from the front. The mutex guards the deque and the stopping flag. Jobs run with
 * it released, so a job may itself post more.
 */
#include "platform/tasks/serial_queue.h"

#include <future>
#include <utility>

namespace varnholt::platform {

SerialQueue::SerialQueue() : thread_([this] { work(); }) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot miss the change between testing its condition
        // and going to sleep.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    thread_.join();
}

void SerialQueue::post(std::function<void()> job) { push(std::move(job)); }

bool SerialQueue::push(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void SerialQueue::runAndWait(const std::function<void()>& job) {
    std::promise<void> finished;
    std::future<void> result = finished.get_future();
    const bool queued = push([&job, &finished] {
        try {
            job();
            finished.set_value();
        } catch (...) {
            finished.set_exception(std::current_exception());
        }
    });
    // Blocks until the job has ended and rethrows here what it threw. A refused job is not waited
    // for, as its promise would never be set.
    if (queued) result.get();
}

void SerialQueue::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // The condition is tested before sleeping, so a job posted earlier is not missed, and
            // a spurious wake just waits again.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A job that throws would end the process from this thread; its owner reports
        // failures itself, so whatever escapes is dropped here.
        try {
            job();
        } catch (...) {}
    }
}

}  // namespace varnholt::platform
