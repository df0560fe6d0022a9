// The single-thread queue: jobs run one at a time, oldest first, on one thread that is
// not the caller's.
#include "platform/tasks/serial_queue.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace varnholt {

using varnholt::platform::SerialQueue;

TEST(SerialQueue, RunsJobsOneAtATimeInTheOrderPosted) {
    SerialQueue queue;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    int running = 0;
    int overlaps = 0;
    // Posted from several threads in turn: each thread's jobs stay in its order, and the
    // whole sequence is the posting order because the posts themselves are sequential.
    for (int i = 0; i < 50; ++i) {
        std::thread([&, i] {
            queue.post([&, i] {
                if (++running > 1) ++overlaps;
                order.push_back(i);
                threads.insert(std::this_thread::get_id());
                --running;
            });
        }).join();
    }
    queue.runAndWait([] {});

    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(overlaps, 0);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST(SerialQueue, RunAndWaitPassesAnErrorBack) {
    SerialQueue queue;
    EXPECT_THROW(queue.runAndWait([] { throw std::runtime_error("boom"); }), std::runtime_error);
    int value = 0;
    queue.runAndWait([&] { value = 7; });  // the queue still works afterwards
    EXPECT_EQ(value, 7);
}

TEST(SerialQueue, RunAndGetAnswersAfterEveryJobPostedBefore) {
    SerialQueue queue;
    int value = 0;
    for (int i = 0; i < 10; ++i) queue.post([&] { ++value; });
    EXPECT_EQ(queue.runAndGet([&] { return value * 2; }), 20);
    EXPECT_THROW(queue.runAndGet([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
}

}  // namespace varnholt
