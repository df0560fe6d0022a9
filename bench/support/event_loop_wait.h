#pragma once
// What the benchmarks that drive the application's models and widgets on a Qt event loop
// share: waiting for a condition with the loop running, their clock, and where the built
// program keeps the teaching study. Header-only: only those benchmarks link Qt.
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace varnholt {

using LoopClock = std::chrono::steady_clock;

inline double millisecondsSince(LoopClock::time_point start) {
    return std::chrono::duration<double, std::milli>(LoopClock::now() - start).count();
}

/// Runs the event loop until a condition holds; throws after `timeout`. The loop wakes at
/// least every `wake` to look at the clock.
struct LoopWait {
    std::chrono::seconds timeout;
    std::chrono::milliseconds wake{20};

    void operator()(const std::function<bool()>& done, const char* what) const {
        QTimer waker;
        waker.start(wake);
        const auto deadline = LoopClock::now() + timeout;
        while (!done()) {
            if (LoopClock::now() > deadline) throw std::runtime_error(std::string(what) + " timed out");
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
    }
};

/// The teaching study of the resource bundle beside the built program.
inline std::filesystem::path shippedLesson() {
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
           "Varnholt_VarnholtDesktop.bundle" / "SPIDER29-DICOM.zip";
}

}  // namespace varnholt
