#include "support/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "support/cancelled.h"

void parallelRows(int rows, std::stop_token stop, const std::function<void(int row)>& body) {
    if (rows <= 0) return;
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(rows, 32));
    std::atomic<int> next{0};
    std::atomic<bool> stopped{false};
    std::exception_ptr failure;
    std::mutex failureLock;

    auto work = [&] {
        for (;;) {
            if (stopped.load(std::memory_order_relaxed)) return;
            if (stop.stop_requested()) {
                stopped = true;
                return;
            }
            const int row = next.fetch_add(1, std::memory_order_relaxed);
            if (row >= rows) return;
            try {
                body(row);
            } catch (...) {
                const std::lock_guard guard(failureLock);
                if (!failure) failure = std::current_exception();
                stopped = true;
                return;
            }
        }
    };

    {
        std::vector<std::jthread> pool;
        pool.reserve(static_cast<size_t>(threads - 1));
        for (int i = 1; i < threads; ++i) pool.emplace_back(work);
        work();
    }
    if (failure) std::rethrow_exception(failure);
    throwIfStopped(stop);
}
