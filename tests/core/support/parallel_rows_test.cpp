#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/cancelled.h"
#include "support/parallel_rows.h"

namespace varnholt {

TEST(ParallelRows, VisitsEveryRowOnce) {
    // None, one, fewer than the pool's threads, and more than it can ever have (32).
    for (int rows : {0, 1, 2, 7, 33, 1000}) {
        std::vector<std::atomic<int>> visits(static_cast<size_t>(rows));
        parallelRows(rows, {}, [&](int row) { ++visits[static_cast<size_t>(row)]; });
        for (int row = 0; row < rows; ++row) EXPECT_EQ(visits[static_cast<size_t>(row)], 1) << row;
    }
}

TEST(ParallelRows, PassesTheFirstFailureOn) {
    EXPECT_THROW(parallelRows(100, {},
                              [](int row) {
                                  if (row == 37) throw std::runtime_error("row 37");
                              }),
                 std::runtime_error);
}

TEST(ParallelRows, ACallReturnsWithEveryRowWritten) {
    // Plain writes from whichever thread ran a row are all there when the call returns, in
    // runs of back-to-back calls (threads still watching for work), after a pause (threads
    // asleep), and with rows of uneven length.
    for (const int rows : {1, 3, 16, 64})
        for (const bool pause : {false, true})
            for (int call = 0; call < 200; ++call) {
                std::vector<int> written(static_cast<size_t>(rows), -1);
                parallelRows(rows, {}, [&](int row) {
                    volatile int spin = 0;
                    for (int i = 0; i < (row % 4) * 500; ++i) spin = spin + 1;
                    written[static_cast<size_t>(row)] = row * call;
                });
                for (int row = 0; row < rows; ++row)
                    ASSERT_EQ(written[static_cast<size_t>(row)], row * call) << rows << " rows, call " << call;
                if (pause && call % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
}

TEST(ParallelRows, AFailedCallLeavesThePoolWorking) {
    for (int call = 0; call < 50; ++call) {
        EXPECT_THROW(parallelRows(64, {},
                                  [&](int row) {
                                      if (row == call % 64) throw std::runtime_error("row");
                                  }),
                     std::runtime_error);
        std::vector<std::atomic<int>> visits(64);
        parallelRows(64, {}, [&](int row) { ++visits[static_cast<size_t>(row)]; });
        for (int row = 0; row < 64; ++row) ASSERT_EQ(visits[static_cast<size_t>(row)], 1) << call << " " << row;
    }
}

TEST(ParallelRows, StopEndsWithCancelled) {
    std::stop_source source;
    std::atomic<int> done{0};
    EXPECT_THROW(parallelRows(100000, source.get_token(),
                              [&](int row) {
                                  if (row == 10) source.request_stop();
                                  ++done;
                              }),
                 Cancelled);
    EXPECT_LT(done.load(), 100000);
    source = {};
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(parallelRows(5, stopped.get_token(), [](int) {}), Cancelled);
}

TEST(ParallelRows, CallsFromSeveralThreadsAndNestedCallsEachVisitEveryRowOnce) {
    // The threads are shared between calls: calls running at once, and a call made from
    // inside a row, must each still get all of their rows and return only when done.
    constexpr int kCallers = 6, kRows = 300, kInner = 8;
    std::vector<std::vector<std::atomic<int>>> visits(kCallers);
    for (auto& v : visits) v = std::vector<std::atomic<int>>(kRows * kInner);
    {
        std::vector<std::jthread> callers;
        for (int c = 0; c < kCallers; ++c)
            callers.emplace_back([&visits, c] {
                parallelRows(kRows, {}, [&](int row) {
                    parallelRows(kInner, {},
                                 [&](int inner) { ++visits[c][static_cast<size_t>(row * kInner + inner)]; });
                });
            });
    }
    for (int c = 0; c < kCallers; ++c)
        for (int i = 0; i < kRows * kInner; ++i) ASSERT_EQ(visits[c][static_cast<size_t>(i)], 1) << c << " " << i;
}

}  // namespace varnholt
