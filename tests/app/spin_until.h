#pragma once
// Runs the Qt event loop until a condition holds or the time runs out, or for a while.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace varnholt::test {

inline bool spinUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

/// Runs the event loop for a while, so that late answers arrive. Where the answers come
/// through a queue, wait for one queued behind them instead.
inline void settle(int milliseconds = 50) {
    QElapsedTimer timer;
    timer.start();
    spinUntil([&] { return timer.elapsed() > milliseconds; });
}

}  // namespace varnholt::test
