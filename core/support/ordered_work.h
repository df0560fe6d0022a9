#pragma once
// Work items made on a few threads and taken on the calling thread strictly in index
// order, as a serial loop would take them. Used where each item waits on something
// outside the process (a codec worker) and the order of the results is part of the
// contract.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace varnholt {

/// Runs make(i) for every i in 0 … count − 1 on up to `threads` threads (the calling
/// thread only takes), and take(i, result) on the calling thread in ascending order of
/// i. An exception thrown by make(i) is rethrown on the calling thread in take's place
/// for that i. When take throws, no further item is started, the items under way are
/// finished and the exception passes on. Items are made at most `ahead` positions
/// before the one taken next, which bounds what is held.
template <class T>
void inOrder(std::size_t count, std::size_t threads, std::size_t ahead, const std::function<T(std::size_t)>& make,
             const std::function<void(std::size_t, T&)>& take) {
    struct Slot {
        std::optional<T> value;
        std::exception_ptr error;
        bool ready = false;
    };
    std::vector<Slot> slots(count);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;   // the next index to start
    std::size_t taken = 0;  // the next index to take
    bool stopping = false;
    ahead = std::max<std::size_t>(ahead, 1);

    const auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || next >= count || next < taken + ahead; });
            if (stopping || next >= count) return;
            const std::size_t i = next++;
            lock.unlock();
            Slot made;
            try {
                made.value.emplace(make(i));
            } catch (...) {
                made.error = std::current_exception();
            }
            lock.lock();
            slots[i].value = std::move(made.value);
            slots[i].error = made.error;
            slots[i].ready = true;
            changed.notify_all();
        }
    };

    std::vector<std::jthread> helpers;
    const std::size_t helperCount = std::min(std::max<std::size_t>(threads, 1), count);
    helpers.reserve(helperCount);
    const auto stopHelpers = [&] {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        helpers.clear();  // joins
    };
    try {
        for (std::size_t t = 0; t < helperCount; ++t) helpers.emplace_back(work);
        for (std::size_t i = 0; i < count; ++i) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return slots[i].ready; });
            Slot slot = std::move(slots[i]);
            slots[i] = Slot{};
            taken = i + 1;
            lock.unlock();
            changed.notify_all();
            if (slot.error) std::rethrow_exception(slot.error);
            take(i, *slot.value);
        }
    } catch (...) {
        stopHelpers();
        throw;
    }
    stopHelpers();
}

}  // namespace varnholt
