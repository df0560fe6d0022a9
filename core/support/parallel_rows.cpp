#include "support/parallel_rows.h"

#include "support/usable_cores.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "support/cancelled.h"

namespace varnholt {

namespace {

constexpr int kMostHelpers = 32;  // one bit each in the bell's wake masks

/// One call's rows, shared by the calling thread and the pool threads that join it.
struct RowJob {
    int rows = 0;
    std::stop_token stop;
    const std::function<void(int row)>* body = nullptr;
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

/// A pool thread's state word: what it is doing in the low two bits, above them the number
/// of the last offer made to it, so that a caller waits only for its own offer's run.
class WorkerState {
public:
    enum Status : std::uint32_t { kIdle, kReserved, kOffered, kRunning };
    static constexpr std::uint32_t kClosing = 0xffffffffu;  // the pool closes; no offer's word
    static constexpr std::uint32_t kOffers = 0x3fffffffu;   // offer numbers 0 … kOffers − 1, then 0 again

    static Status status(std::uint32_t word) { return static_cast<Status>(word & 3u); }
    static std::uint32_t with(std::uint32_t word, Status status) { return (word & ~3u) | status; }
    /// The reserved word of the next offer after `idle`.
    static std::uint32_t nextOffer(std::uint32_t idle) { return ((idle >> 2) + 1) % kOffers << 2 | kReserved; }
};

/// Threads started on first use and kept for the life of the process, so that a call
/// costs a wake-up instead of thread starts. A call offers its job to as many idle threads
/// as it has rows beyond its own first, each through that thread's own state word, and
/// works on the job itself: it makes progress even when every pool thread is busy (or it
/// is nested). When its rows are taken it withdraws the offers no thread has taken up yet
/// and waits only for the threads running rows of its job. A thread that has finished a
/// job watches for the next offer for a short while before it sleeps, so that a run of
/// short calls finds it awake.
class RowPool {
public:
    explicit RowPool(int threads) : workers_(std::make_unique<Worker[]>(static_cast<size_t>(threads))), size_(threads) {
        for (int i = 0; i < size_; ++i)
            workers_[static_cast<size_t>(i)].thread = std::thread([this, i] {
                pthread_setname_np(pthread_self(), "row pool");
                serve(i);
            });
    }

    ~RowPool() {
        for (int i = 0; i < size_; ++i) workers_[static_cast<size_t>(i)].state.store(WorkerState::kClosing);
        bell_.fetch_add(1);
        futex(FUTEX_WAKE_BITSET_PRIVATE, INT_MAX, FUTEX_BITSET_MATCH_ANY);
        for (int i = 0; i < size_; ++i) workers_[static_cast<size_t>(i)].thread.join();
    }

    int size() const { return size_; }

    /// A RowPoolAwake begins: the threads asleep are woken, and keep watching until the last
    /// ends. The caller wakes only one of them, which wakes the others: each wake costs its
    /// caller tens of microseconds on a virtual machine.
    void holdAwake() {
        awake_.fetch_add(1);
        for (int i = 0; i < size_; ++i)
            if (workers_[static_cast<size_t>(i)].sleeping.load()) {
                wakeOthers_.store(true);
                bell_.fetch_add(1);
                futex(FUTEX_WAKE_BITSET_PRIVATE, INT_MAX, 1u << i);
                return;
            }
    }
    void releaseAwake() { awake_.fetch_sub(1, std::memory_order_release); }

    /// Runs the job on the calling thread and up to `helpers` idle pool threads; returns
    /// once no pool thread is inside it any more.
    void run(RowJob& job, int helpers) {
        // The threads reserved for the job, and the word of each one's offer.
        Worker* reserved[kMostHelpers];
        std::uint32_t offers[kMostHelpers];
        int count = 0;
        helpers = std::min(helpers, kMostHelpers);
        for (int i = 0; i < size_ && count < helpers; ++i) {
            Worker& worker = workers_[static_cast<size_t>(i)];
            std::uint32_t idle = worker.state.load(std::memory_order_relaxed);
            if (idle == WorkerState::kClosing || WorkerState::status(idle) != WorkerState::kIdle) continue;
            const std::uint32_t word = WorkerState::nextOffer(idle);
            if (!worker.state.compare_exchange_strong(idle, word)) continue;
            reserved[count] = &worker;
            offers[count++] = WorkerState::with(word, WorkerState::kOffered);
        }
        for (int r = 0; r < count; ++r) reserved[r]->job = &job;
        // Those asleep once their offers are out are woken with one call; a thread that
        // falls asleep after finds its offer before it waits.
        std::uint32_t asleep = 0;
        for (int r = 0; r < count; ++r) {
            reserved[r]->state.store(offers[r]);
            if (reserved[r]->sleeping.load()) asleep |= 1u << (reserved[r] - workers_.get());
        }
        if (asleep != 0) {
            bell_.fetch_add(1);
            futex(FUTEX_WAKE_BITSET_PRIVATE, INT_MAX, asleep);
        }
        job.work();
        for (int r = 0; r < count; ++r) {
            Worker& worker = *reserved[r];
            std::uint32_t word = offers[r];
            // Withdrawn before the thread took it up: it never enters the job.
            if (worker.state.compare_exchange_strong(word, WorkerState::with(word, WorkerState::kIdle),
                                                     std::memory_order_acquire))
                continue;
            const std::uint32_t running = WorkerState::with(offers[r], WorkerState::kRunning);
            if (watch(worker, running, kCallerWatch)) worker.state.wait(running);
        }
    }

private:
    struct alignas(64) Worker {
        std::atomic<std::uint32_t> state{WorkerState::kIdle};
        std::atomic<bool> sleeping{false};  // set before the thread waits on its state word
        RowJob* job = nullptr;              // the job offered; written by its caller while it holds the reservation
        std::thread thread;
    };

    // How long a thread watches for the next offer after a job, and a caller for the
    // threads still running its rows, before either sleeps: waking a sleeping thread takes
    // a few hundred microseconds on a busy or virtual machine. A thread watches only long
    // enough to catch calls that follow each other closely; its spinning takes processor
    // time from the rest of the machine.
    static constexpr std::chrono::microseconds kWatch{100};
    static constexpr std::chrono::microseconds kCallerWatch{1000};

    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }

    /// Spins while the worker's state word is `word` and some RowPoolAwake is held, giving
    /// the processor up after every few pauses to any other thread that is ready to run: on
    /// a busy machine a spinning thread must not keep the threads doing the work waiting.
    void watchWhileAwake(const Worker& worker, std::uint32_t word) const {
        while (worker.state.load(std::memory_order_acquire) == word && awake_.load(std::memory_order_relaxed) > 0) {
            for (int i = 0; i < 16; ++i) pause();
            std::this_thread::yield();
        }
    }

    /// Spins while the worker's state word is `word`, for at most `time`; whether it still is.
    static bool watch(const Worker& worker, std::uint32_t word, std::chrono::microseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        while (worker.state.load(std::memory_order_acquire) == word) {
            for (int i = 0; i < 16; ++i) pause();
            if (std::chrono::steady_clock::now() > until) return worker.state.load(std::memory_order_acquire) == word;
        }
        return false;
    }

    void serve(int index) {
        Worker& worker = workers_[static_cast<size_t>(index)];
        bool watching = false;  // whether to watch for an offer before sleeping
        for (;;) {
            std::uint32_t word = worker.state.load(std::memory_order_acquire);
            if (word == WorkerState::kClosing) return;
            if (WorkerState::status(word) == WorkerState::kReserved) {
                pause();  // its caller is writing the offer
                continue;
            }
            if (WorkerState::status(word) != WorkerState::kOffered) {
                if (awake_.load(std::memory_order_relaxed) > 0) {
                    watchWhileAwake(worker, word);
                    watching = true;
                    continue;
                }
                if (watching) {
                    watching = false;
                    watch(worker, word, kWatch);
                    continue;
                }
                // A caller that offers after the flag is set rings the bell, which this
                // thread then either hears or finds rung already; one that offered before
                // has changed the word. The same holds for a RowPoolAwake made before or after.
                worker.sleeping.store(true);
                const std::uint32_t bell = bell_.load();
                if (worker.state.load() == word && awake_.load() == 0)
                    futex(FUTEX_WAIT_BITSET_PRIVATE, bell, 1u << index);
                worker.sleeping.store(false, std::memory_order_relaxed);
                if (wakeOthers_.load(std::memory_order_relaxed) && wakeOthers_.exchange(false)) {
                    bell_.fetch_add(1);
                    futex(FUTEX_WAKE_BITSET_PRIVATE, INT_MAX, FUTEX_BITSET_MATCH_ANY);
                }
                continue;
            }
            if (!worker.state.compare_exchange_strong(word, WorkerState::with(word, WorkerState::kRunning),
                                                      std::memory_order_acquire))
                continue;  // withdrawn
            worker.job->work();
            worker.state.store(WorkerState::with(word, WorkerState::kIdle), std::memory_order_release);
            worker.state.notify_all();
            watching = true;
        }
    }

    /// FUTEX_WAIT_BITSET on the bell while it still holds `value`, or FUTEX_WAKE_BITSET of
    /// up to `value` threads: those waiting with a bit of `bits`.
    long futex(int operation, std::uint32_t value, std::uint32_t bits) {
        return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&bell_), operation, value, nullptr, nullptr, bits);
    }

    std::unique_ptr<Worker[]> workers_;
    int size_ = 0;
    // The word sleeping threads wait on, each with its own bit; it changes whenever some
    // of them are woken.
    std::atomic<std::uint32_t> bell_{0};
    std::atomic<int> awake_{0};  // the RowPoolAwake held
    std::atomic<bool> wakeOthers_{false};  // the next thread to wake wakes the rest
};

RowPool& rowPool() {
    // One thread per processor the program may use, with the caller, at most 32 in all.
    static RowPool pool(std::clamp(static_cast<int>(usableCores()), 1, kMostHelpers) - 1);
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

RowPoolAwake::RowPoolAwake() { rowPool().holdAwake(); }

RowPoolAwake::~RowPoolAwake() { rowPool().releaseAwake(); }

}  // namespace varnholt
