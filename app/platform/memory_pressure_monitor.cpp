/*
 * Waits on a kernel pressure file in a thread of its own and passes each wake-up to the thread
 * that built the monitor. The constructor starts the thread only after the file is open, the
 * trigger written and the eventfd made. The destructor wakes the thread through the eventfd, joins
 * it and then closes both descriptors.
 */
#include "platform/memory_pressure_monitor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace varnholt::platform {

MemoryPressureMonitor::MemoryPressureMonitor(std::function<void()> onPressure, std::filesystem::path pressureFile,
                                             std::string trigger)
    : onPressure_(std::move(onPressure)) {
    pressureFD_ = ::open(pressureFile.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (pressureFD_ < 0) return;
    // The kernel takes the trigger with its terminating NUL; a refused trigger fails the write.
    const ssize_t written = ::write(pressureFD_, trigger.c_str(), trigger.size() + 1);
    stopFD_ = ::eventfd(0, EFD_CLOEXEC);
    if (written < 0 || stopFD_ < 0) {
        if (stopFD_ >= 0) ::close(stopFD_);
        ::close(pressureFD_);
        pressureFD_ = stopFD_ = -1;
        return;
    }
    watcher_ = std::thread([this] { watch(); });
}

MemoryPressureMonitor::~MemoryPressureMonitor() {
    // Without a thread the constructor gave up and left no descriptor open.
    if (!watcher_.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopFD_, &one, sizeof one);
    watcher_.join();
    ::close(stopFD_);
    ::close(pressureFD_);
}

void MemoryPressureMonitor::watch() {
    pollfd watched[2] = {{pressureFD_, POLLPRI, 0}, {stopFD_, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The stop is looked at first, so pressure reported together with it is not passed on.
        if (watched[1].revents != 0) return;
        // POLLERR: the kernel dropped the trigger; there is nothing more to wait for.
        if ((watched[0].revents & (POLLERR | POLLNVAL)) != 0) return;
        // The queued call has receiver_ as its context, so calls still waiting are dropped when
        // the monitor is destroyed.
        if ((watched[0].revents & POLLPRI) != 0)
            QMetaObject::invokeMethod(
                &receiver_, [this] { onPressure_(); }, Qt::QueuedConnection);
    }
}

}  // namespace varnholt::platform
