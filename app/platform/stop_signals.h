#pragma once
// The system's requests to stop (SIGTERM from `kill`, SIGINT from Ctrl+C in a terminal,
// SIGHUP when the terminal goes) as a call on the event loop, so that the program ends
// the way it ends when its window is closed and cleans up after itself. The handler
// only writes the signal's number to one end of a socket pair, which is safe in a signal
// handler; a socket notifier on the other end makes the call on the owner's thread.
// After the first request the signals have their usual effect again, so that a second
// one still ends a program whose clean-up hangs. SIGTERM and SIGINT are handled also when
// the program started with them ignored (a shell ignores SIGINT for the background jobs of
// a script); SIGHUP stays ignored then, as `nohup` asked.
#include <QObject>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <functional>
#include <memory>

namespace varnholt::platform {

/// The signals that ask the program to stop.
inline constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGINT, SIGHUP};

/// One per process: it owns the handlers of kStopSignals while it lives.
class StopSignals final : public QObject {
    Q_OBJECT

public:
    /// Installs the handlers; `onStop` runs with the signal's number on the event loop of
    /// the constructing thread, once. Without a socket pair nothing is installed and the
    /// signals keep their usual effect.
    explicit StopSignals(std::function<void(int signal)> onStop, QObject* parent = nullptr);
    /// Puts back the handlers there were before.
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// Whether the handlers are installed.
    bool active() const { return installed_; }

private:
    void receive();
    void restoreHandlers();

    std::function<void(int)> onStop_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    bool installed_ = false;
    std::array<struct sigaction, kStopSignals.size()> previous_{};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace varnholt::platform
