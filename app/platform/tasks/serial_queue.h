#pragma once
// One worker thread that runs the jobs posted to it one after the other, oldest first.
// Objects that keep their state behind it touch that state only from its jobs.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace varnholt::platform {

class SerialQueue {
public:
    SerialQueue();
    /// Lets the running job finish, drops the jobs still waiting and joins the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    /// Appends a job; it runs after every job posted before it. Jobs must not throw.
    void post(std::function<void()> job);
    /// Runs `job` on the queue after everything posted before it and waits for it.
    /// Never call it from a job of the same queue.
    void runAndWait(const std::function<void()>& job);
    /// What `read` returns, run as runAndWait runs a job (a value-initialised result when
    /// the queue is shutting down).
    template <class Read>
    auto runAndGet(Read read) -> decltype(read()) {
        decltype(read()) value{};
        runAndWait([&] { value = read(); });
        return value;
    }

private:
    bool push(std::function<void()> job);  // false once the queue is shutting down
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts after the members above exist
};

}  // namespace varnholt::platform
