// The reports of an import running on a worker thread reach the main thread one at a time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>

#include "spin_until.h"
#include "workspace/dicom_import_job.h"

namespace varnholt {

using namespace varnholt;

TEST(ImportJobProgress, ReportsRunOnTheMainThreadBeforeTheScanGoesOn) {
    QObject receiver;
    std::vector<std::pair<int, int>> reports;
    std::atomic<bool> wrongThread = false;
    std::atomic<int> returned = 0;
    auto progress = progressOnMainThread(&receiver,
                                         [&](int done, int total) {
                                             if (QThread::currentThread() != QCoreApplication::instance()->thread())
                                                 wrongThread = true;
                                             reports.emplace_back(done, total);
                                         },
                                         {});
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        for (int done : {1, 21, 30}) {
            progress(done, 30);
            // The report has been written by the time the callback returns.
            if (static_cast<int>(reports.size()) == ++returned) continue;
            wrongThread = true;
        }
        finished = true;
    });
    EXPECT_TRUE(varnholt::test::spinUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_FALSE(wrongThread);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 30}, {21, 30}, {30, 30}}));
}

TEST(ImportJobProgress, AStopReleasesAWaitingScan) {
    QObject receiver;
    std::stop_source stop;
    bool reported = false;
    auto progress = progressOnMainThread(
        &receiver, [&](int, int) { reported = true; }, stop.get_token());
    std::thread worker([&] { progress(1, 2); });  // the main thread is not spinning
    QThread::msleep(20);
    stop.request_stop();
    worker.join();
    EXPECT_FALSE(reported);
    QCoreApplication::processEvents();  // the late report still runs, harmlessly
    EXPECT_TRUE(reported);
}

}  // namespace varnholt
