#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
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

namespace {

/// The scheduler state letter of each of the pool's threads ('S' while asleep).
std::vector<char> poolThreadStates() {
    std::vector<char> states;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "row pool") continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size()) states.push_back(line[close + 2]);
    }
    return states;
}

/// Whether `holds` becomes true of the pool threads' states within a few seconds.
bool poolThreadsBecome(const std::function<bool(char)>& holds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        bool all = true;
        for (const char state : poolThreadStates()) all = all && holds(state);
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

bool asleep(char state) { return state == 'S'; }

}  // namespace

TEST(RowPoolAwake, CallsUnderItVisitEveryRowOnceAndPassFailuresOn) {
    // Held around a run of calls, nested, made inside a row, by callers running at once,
    // or ended while another caller still runs: every call keeps its rows and failures.
    struct Case {
        const char* name;
        int callers;
        bool nestedHold;     // a second one held inside the first
        bool holdInsideRow;  // each row holds one while it makes a call of its own
        bool endEarly;       // the first caller lets its go while the others still run
    };
    const Case cases[] = {
        {"one caller", 1, false, false, false},
        {"nested", 1, true, false, false},
        {"inside a row", 1, false, true, false},
        {"callers at once", 4, false, false, false},
        {"ended while another runs", 4, false, false, true},
        {"callers at once, nested, inside rows", 4, true, true, false},
    };
    constexpr int kRows = 64, kInner = 4, kCalls = 20;
    for (const Case& c : cases) {
        std::vector<std::vector<std::atomic<int>>> visits(static_cast<size_t>(c.callers));
        for (auto& v : visits) v = std::vector<std::atomic<int>>(kCalls * kRows * kInner);
        std::atomic<int> failures{0};
        {
            std::vector<std::jthread> callers;
            for (int caller = 0; caller < c.callers; ++caller)
                callers.emplace_back([&, caller] {
                    std::optional<RowPoolAwake> awake(std::in_place);
                    std::optional<RowPoolAwake> inner;
                    if (c.nestedHold) inner.emplace();
                    for (int call = 0; call < kCalls; ++call) {
                        if (c.endEarly && caller == 0 && call == kCalls / 4) {
                            inner.reset();
                            awake.reset();
                        }
                        parallelRows(kRows, {}, [&](int row) {
                            std::optional<RowPoolAwake> rowAwake;
                            if (c.holdInsideRow) rowAwake.emplace();
                            parallelRows(kInner, {}, [&](int i) {
                                ++visits[static_cast<size_t>(caller)]
                                        [static_cast<size_t>((call * kRows + row) * kInner + i)];
                            });
                        });
                        // A throwing row, then the pool goes on.
                        try {
                            parallelRows(kRows, {}, [&](int row) {
                                if (row == (call * 7 + caller) % kRows) throw std::runtime_error("row");
                            });
                        } catch (const std::runtime_error&) {
                            ++failures;
                        }
                        // A serial stretch between calls, as between the steps of a build.
                        if (call % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
                    }
                });
        }
        EXPECT_EQ(failures, c.callers * kCalls) << c.name;
        for (int caller = 0; caller < c.callers; ++caller)
            for (int i = 0; i < kCalls * kRows * kInner; ++i)
                ASSERT_EQ(visits[static_cast<size_t>(caller)][static_cast<size_t>(i)], 1)
                    << c.name << ", caller " << caller << ", visit " << i;
    }
}

TEST(RowPoolAwake, KeepsThePoolThreadsAwakeWhileHeldAndLetsThemSleepAfter) {
    parallelRows(64, {}, [](int) {});  // the pool's threads exist
    ASSERT_TRUE(poolThreadsBecome(asleep)) << "the pool's threads never slept";
    {
        RowPoolAwake outer;
        // Woken by the hold alone, before any call.
        EXPECT_TRUE(poolThreadsBecome([](char state) { return !asleep(state); }));
        {
            RowPoolAwake inner;
            parallelRows(64, {}, [](int) {});
        }
        // Still held by the outer one: over a while none falls asleep.
        for (int look = 0; look < 25; ++look) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            for (const char state : poolThreadStates()) ASSERT_FALSE(asleep(state)) << "look " << look;
        }
    }
    EXPECT_TRUE(poolThreadsBecome(asleep)) << "the pool's threads kept running after the last hold ended";
}

}  // namespace varnholt
