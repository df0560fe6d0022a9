#include "support/parallel_rows.h"

#include "support/usable_cores.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "support/cancelled.h"

namespace varnholt {

namespace {

/// One call's rows, shared by the calling thread and the pool threads that join it.
struct RowJob {
    int rows = 0;
    std::stop_token stop;
    const std::function<void(int row)>* body = nullptr;
    int helperSlots = 0;  // pool threads that may still join; guarded by the pool's lock
    int helpers = 0;      // pool threads running rows of this job; guarded by the pool's lock
    std::atomic<int> next{0};
    std::atomic<bool> stopped{false};
    std::exception_ptr failure;
    std::mutex failureLock;

    /// Takes rows until none is left, a stop is requested or a row fails.
    void work() {
        for (;;) {
            if (stopped.load(std::memory_order_relaxed)) return;
            if (stop.stop_requested()) {
                stopped = true;
                return;
            }
            const int row = next.fetch_add(1, std::memory_order_relaxed);
            if (row >= rows) return;
            try {
                (*body)(row);
            } catch (...) {
                const std::lock_guard guard(failureLock);
                if (!failure) failure = std::current_exception();
                stopped = true;
                return;
            }
        }
    }
};

/// Threads started on first use and kept for the life of the process, so that a call
/// costs a wake-up instead of thread starts. The caller always works on its own job,
/// so a call makes progress even when every pool thread is busy (or it is nested).
class RowPool {
public:
    explicit RowPool(int threads) {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { serve(); });
    }

    ~RowPool() {
        {
            const std::lock_guard guard(lock_);
            closing_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    int size() const { return static_cast<int>(threads_.size()); }

    /// Runs the job on the calling thread and up to `helpers` pool threads; returns
    /// once no pool thread is inside it any more.
    void run(RowJob& job, int helpers) {
        if (helpers > 0) {
            {
                const std::lock_guard guard(lock_);
                job.helperSlots = helpers;
                queue_.push_back(&job);
            }
            if (helpers == 1)
                wake_.notify_one();
            else
                wake_.notify_all();
        }
        job.work();
        if (helpers <= 0) return;
        std::unique_lock guard(lock_);
        std::erase(queue_, &job);
        finished_.wait(guard, [&] { return job.helpers == 0; });
    }

private:
    void serve() {
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [&] { return closing_ || !queue_.empty(); });
            if (closing_) return;
            RowJob& job = *queue_.front();
            ++job.helpers;
            if (--job.helperSlots == 0) queue_.pop_front();
            guard.unlock();
            job.work();
            guard.lock();
            if (--job.helpers == 0) finished_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;      // a job was queued, or the pool closes
    std::condition_variable finished_;  // a job's last pool thread left it
    std::deque<RowJob*> queue_;         // jobs that still take pool threads
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

RowPool& rowPool() {
    // One thread per processor the program may use, with the caller, at most 32 in all.
    static RowPool pool(std::clamp(static_cast<int>(usableCores()), 1, 32) - 1);
    return pool;
}

}  // namespace

void parallelRows(int rows, std::stop_token stop, const std::function<void(int row)>& body) {
    if (rows <= 0) return;
    RowPool& pool = rowPool();
    RowJob job;
    job.rows = rows;
    job.stop = std::move(stop);
    job.body = &body;
    pool.run(job, std::min(rows, pool.size() + 1) - 1);
    if (job.failure) std::rethrow_exception(job.failure);
    throwIfStopped(job.stop);
}

}  // namespace varnholt
