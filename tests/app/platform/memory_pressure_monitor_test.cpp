/*
 * Checks when the memory pressure monitor is active and that it ends promptly. The first test
 * hands it files and triggers that cannot work and expects an inactive monitor that makes no call.
 * The second uses the defaults on the running kernel, and skips where the kernel offers no
 * pressure file or refuses the trigger.
 */
#include "platform/memory_pressure_monitor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "spin_until.h"

namespace varnholt {

namespace {

using varnholt::platform::MemoryPressureMonitor;

TEST(MemoryPressureMonitor, StaysSilentWhereThereIsNoPressureTrigger) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path missing = std::filesystem::path(folder.path().toStdString()) / "memory";
    const struct {
        const char* name;
        std::filesystem::path file;
        std::string trigger;
    } cases[] = {
        {"no pressure file", missing, varnholt::platform::kMemoryPressureTrigger},
        {"a folder", folder.path().toStdString(), varnholt::platform::kMemoryPressureTrigger},
        {"a trigger the kernel refuses", varnholt::platform::kMemoryPressureFile, "some nonsense"},
    };
    // The last row needs no skip: on a kernel without the pressure file it becomes one more
    // missing file, and the monitor is inactive all the same.
    for (const auto& row : cases) {
        int calls = 0;
        {
            // The inner block destroys the monitor before the count is read, so its end is covered
            // as well.
            MemoryPressureMonitor monitor([&] { ++calls; }, row.file, row.trigger);
            EXPECT_FALSE(monitor.active()) << row.name;
            varnholt::test::spinUntil([] { return false; }, 20);
        }
        EXPECT_EQ(calls, 0) << row.name;
    }
}

TEST(MemoryPressureMonitor, WatchesTheKernelAndStopsWhenDestroyed) {
    if (!std::filesystem::exists(varnholt::platform::kMemoryPressureFile))
        GTEST_SKIP() << "this kernel has no pressure stall information";
    const auto started = std::chrono::steady_clock::now();
    {
        MemoryPressureMonitor monitor([] {});
        if (!monitor.active()) GTEST_SKIP() << "the kernel refuses pressure triggers to this process";
        // Gives the watching thread time to settle into its wait, so that the destructor has to
        // wake it and does not merely catch it starting.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2))
        << "the watching thread did not stop at once";
}

}  // namespace

}  // namespace varnholt
