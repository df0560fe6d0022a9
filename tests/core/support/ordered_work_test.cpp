// Items made on several threads and taken in index order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/ordered_work.h"

namespace varnholt {

namespace {

using std::chrono::microseconds;

// Later items finish first (earlier ones sleep longer); each is still taken in order,
// on the calling thread, and every item is made exactly once.
TEST(OrderedWork, TakesInIndexOrderWhateverFinishesFirst) {
    for (size_t threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        constexpr size_t kCount = 40;
        std::vector<std::atomic<int>> made(kCount);
        std::vector<size_t> taken;
        const std::thread::id caller = std::this_thread::get_id();
        inOrder<size_t>(
            kCount, threads, 8,
            [&](size_t i) {
                std::this_thread::sleep_for(microseconds((kCount - i) * 50));
                ++made[i];
                return i * 10;
            },
            [&](size_t i, size_t& value) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_EQ(value, i * 10);
                taken.push_back(i);
            });
        ASSERT_EQ(taken.size(), kCount);
        for (size_t i = 0; i < kCount; ++i) {
            EXPECT_EQ(taken[i], i);
            EXPECT_EQ(made[i], 1);
        }
    }
}

// A failure of item 5 arrives in its place: items 0 to 4 are taken, nothing after, and
// no more than `ahead` items beyond items 0 to 5 are started.
TEST(OrderedWork, AFailureArrivesInItsPlaceAndStopsTheRest) {
    std::atomic<size_t> started = 0;
    std::vector<size_t> taken;
    EXPECT_THROW(inOrder<int>(
                     1000, 3, 4,
                     [&](size_t i) {
                         ++started;
                         if (i == 5) throw std::runtime_error("five");
                         return 0;
                     },
                     [&](size_t i, int&) { taken.push_back(i); }),
                 std::runtime_error);
    EXPECT_EQ(taken, (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_LE(started, 6u + 4u);
}

TEST(OrderedWork, ATakeThatThrowsEndsTheWork) {
    std::atomic<size_t> started = 0;
    EXPECT_THROW(inOrder<int>(
                     1000, 2, 2, [&](size_t) { return int(started++); },
                     [&](size_t i, int&) {
                         if (i == 3) throw std::logic_error("stop");
                     }),
                 std::logic_error);
    EXPECT_LE(started, 3u + 2u + 1u);
    // Nothing to make: take is never called.
    inOrder<int>(
        0, 4, 4, [](size_t) { return 0; }, [](size_t, int&) { ADD_FAILURE(); });
}

}  // namespace

}  // namespace varnholt
