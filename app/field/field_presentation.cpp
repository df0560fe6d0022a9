#include "field/field_presentation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/full_screen.h"

namespace varnholt {

namespace {

class TopLevelWindow final : public FieldWindow {
public:
    explicit TopLevelWindow(QWidget* window) : window_(window) {}
    ~TopLevelWindow() override { stopWatching(); }

    bool alive() const override { return !window_.isNull(); }
    bool fullScreen() const override { return window_ && window_->windowState().testFlag(Qt::WindowFullScreen); }

    void toggleFullScreen() override { platform::toggleFullScreen(window_); }

    void watchEntered(std::function<void()> entered) override {
        stopWatching();
        QWindow* handle = window_ ? window_->windowHandle() : nullptr;
        if (!handle) return;
        watch_ = QObject::connect(handle, &QWindow::windowStateChanged, handle,
                                  [entered = std::move(entered)](Qt::WindowState state) {
                                      if (state == Qt::WindowFullScreen) entered();
                                  });
    }

    void stopWatching() override { QObject::disconnect(watch_); }

private:
    QPointer<QWidget> window_;
    QMetaObject::Connection watch_;
};

void onEventLoop(std::chrono::milliseconds delay, std::function<void()> work) {
    QTimer::singleShot(delay, QCoreApplication::instance(), std::move(work));
}

}  // namespace

std::shared_ptr<FieldWindow> fieldWindowOf(QWidget* widget) {
    return std::make_shared<TopLevelWindow>(widget ? widget->window() : nullptr);
}

std::shared_ptr<FieldPresentation> FieldPresentation::make(FieldScheduler scheduler) {
    return std::shared_ptr<FieldPresentation>(new FieldPresentation(scheduler ? std::move(scheduler) : onEventLoop));
}

FieldPresentation::FieldPresentation(FieldScheduler scheduler) : scheduler_(std::move(scheduler)) {}

FieldPresentation::~FieldPresentation() {
    if (owner_) owner_->stopWatching();
}

void FieldPresentation::adopt(std::shared_ptr<FieldWindow> window) {
    if (!window || (owner_ && owner_->alive())) return;
    owner_ = std::move(window);
    scheduler_(std::chrono::milliseconds(0), [weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->request();
    });
}

void FieldPresentation::request() {
    if (!owner_ || !owner_->alive() || dismissed_ || owner_->fullScreen()) return;
    didRequest_ = true;
    entering_ = true;
    owner_->watchEntered([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->entered();
    });
    owner_->toggleFullScreen();
}

void FieldPresentation::entered() {
    entering_ = false;
    if (dismissed_) restore();
}

void FieldPresentation::restore() {
    dismissed_ = true;
    if (!didRequest_ || !owner_ || !owner_->alive()) return;
    if (entering_) {
        // The window is still on its way into full screen: leaving it now would be undone
        // by the transition, so the restoration waits for it (held alive meanwhile).
        scheduler_(kRestoreRetry, [self = shared_from_this()] {
            self->entering_ = false;
            self->restore();
        });
        return;
    }
    didRequest_ = false;
    owner_->stopWatching();
    if (owner_->fullScreen()) owner_->toggleFullScreen();
}

}  // namespace varnholt
