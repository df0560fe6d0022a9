#pragma once
// Full screen for as long as the field screen is shown. The screen adopts the first window
// it is shown in and, one turn of the event loop later, puts it into full screen unless
// it already is; when the screen goes away it takes the window out of full screen again,
// but only when it put it there itself and the window is still in full screen. A
// transition into full screen that is still running when the screen goes away is awaited:
// the window leaves full screen when it reports having entered it, or at the latest one
// second later. Full screen is never toggled twice in the same direction.
//
// The window is seen through FieldWindow, so the protocol runs against a fake in tests;
// fieldWindowOf() gives the real top-level window. UI thread only.
#include <chrono>
#include <functional>
#include <memory>

class QWidget;

namespace varnholt {

/// The window the field screen puts into full screen, as the protocol needs it.
class FieldWindow {
public:
    virtual ~FieldWindow() = default;
    /// The window still exists (it has not been closed and destroyed).
    virtual bool alive() const = 0;
    virtual bool fullScreen() const = 0;
    virtual void toggleFullScreen() = 0;
    /// Calls `entered` each time the window has entered full screen, until stopWatching().
    virtual void watchEntered(std::function<void()> entered) = 0;
    virtual void stopWatching() = 0;
};

/// The top-level window of `widget`: its full-screen state is the widget's window state,
/// and the QWindow's windowStateChanged to a full-screen state tells it has entered.
std::shared_ptr<FieldWindow> fieldWindowOf(QWidget* widget);

/// Runs `work` on the UI thread after `delay`; a zero delay means the next turn of the
/// event loop. The default runs it on the application's event loop.
using FieldScheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> work)>;

class FieldPresentation final : public std::enable_shared_from_this<FieldPresentation> {
public:
    static constexpr std::chrono::milliseconds kRestoreRetry{1000};

    static std::shared_ptr<FieldPresentation> make(FieldScheduler scheduler = {});
    ~FieldPresentation();

    /// The screen is shown in `window`. Only the first window is adopted (while it lives);
    /// the full-screen request follows on the next turn of the event loop.
    void adopt(std::shared_ptr<FieldWindow> window);
    /// The adopted window has entered full screen.
    void entered();
    /// The screen has gone away: gives the window back its state (see above). A pending
    /// retry keeps this object alive until it has run.
    void restore();

    bool entering() const { return entering_; }
    bool didRequest() const { return didRequest_; }
    bool dismissed() const { return dismissed_; }

private:
    explicit FieldPresentation(FieldScheduler scheduler);
    void request();

    FieldScheduler scheduler_;
    std::shared_ptr<FieldWindow> owner_;
    bool entering_ = false;
    bool didRequest_ = false;
    bool dismissed_ = false;
};

}  // namespace varnholt
