#include "platform/stop_signals.h"

#include <atomic>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace varnholt::platform {

namespace {

/// Where the handler writes; -1 while no StopSignals is installed.
std::atomic<int> handlerWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

/// Only calls that are safe in a signal handler: one byte, never blocking (the socket is
/// non-blocking; a full socket already holds a request), errno left as it was.
void onStopSignal(int signal) {
    const int saved = errno;
    const int end = handlerWriteEnd.load(std::memory_order_relaxed);
    if (end >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(end, &number, 1);
    }
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> onStop, QObject* parent)
    : QObject(parent), onStop_(std::move(onStop)) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) return;
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &StopSignals::receive);
    handlerWriteEnd.store(writeEnd_);

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        ::sigaction(kStopSignals[i], nullptr, &previous_[i]);
        // Started under nohup: hangups were meant to be ignored.
        if (kStopSignals[i] == SIGHUP && previous_[i].sa_handler == SIG_IGN) continue;
        ::sigaction(kStopSignals[i], &action, nullptr);
    }
    installed_ = true;
}

StopSignals::~StopSignals() {
    restoreHandlers();
    handlerWriteEnd.store(-1);
    notifier_.reset();
    if (readEnd_ >= 0) ::close(readEnd_);
    if (writeEnd_ >= 0) ::close(writeEnd_);
}

void StopSignals::restoreHandlers() {
    if (!installed_) return;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &previous_[i], nullptr);
    installed_ = false;
}

void StopSignals::receive() {
    // The first request counts; any that follow it are read and dropped.
    unsigned char first = 0;
    bool any = false;
    for (unsigned char byte = 0; ::read(readEnd_, &byte, 1) == 1; any = true)
        if (!any) first = byte;
    if (!any) return;
    notifier_->setEnabled(false);
    restoreHandlers();
    if (onStop_) onStop_(first);
}

}  // namespace varnholt::platform
