/*
 * Checks how many processors the process may use, first from quota and period values alone, then
 * on the running system with a thread's affinity narrowed to one processor.
 */
#include "support/usable_cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace varnholt {
namespace {

TEST(UsableCores, QuotaTextsGiveWholeProcessors) {
    struct Case {
        const char* cpuMax;
        std::optional<unsigned> cores;
    };
    // Quota divided by period, rounded up: 150000 / 100000 is 1.5 and gives 2, and half a
    // processor gives 1.
    const Case cases[] = {
        {"max 100000", std::nullopt},   {"200000 100000", 2u},    {"150000 100000", 2u},
        {"50000 100000", 1u},           {"400000 100000\n", 4u},  {"0 100000", std::nullopt},
        {"-1 100000", std::nullopt},    {"200000", std::nullopt}, {"abc 100000", std::nullopt},
        {"200000 100000 9", std::nullopt},
    };
    for (const Case& test : cases) EXPECT_EQ(detail::quotaCores(test.cpuMax), test.cores) << test.cpuMax;
    EXPECT_EQ(detail::quotaCores(-1, 100000), std::nullopt) << "v1: no quota";
    EXPECT_EQ(detail::quotaCores(300000, 100000), 3u);
}

TEST(UsableCores, AThreadPinnedToOneProcessorMayUseOne) {
    unsigned seen = 0;
    // Affinity set with pid 0 applies to the calling thread, so a thread of its own keeps the
    // pinning away from the rest of the test.
    std::thread pinned([&seen] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        seen = usableCores();
    });
    pinned.join();
    EXPECT_EQ(seen, 1u);
    EXPECT_GE(usableCores(), 1u);
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    EXPECT_LE(usableCores(), std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace
}  // namespace varnholt
