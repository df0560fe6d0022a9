/*
 * Watches a widget and its top-level window through event filters, and the application through its
 * state signal. Each path ends in refresh(), which recomputes the phase and emits changed() only
 * when it differs. watchWindow() must run before the first refresh(), which does nothing without a
 * window.
 */
#include "platform/window_phase.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace varnholt {

WindowPhase::WindowPhase(QWidget* widget, QObject* owner) : QObject(owner ? owner : widget), widget_(widget) {
    widget_->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &WindowPhase::refresh);
    watchWindow();
    refresh();
}

void WindowPhase::watchWindow() {
    QWidget* top = widget_->window();
    if (top == window_) return;
    // The filter on the widget itself has to stay even when it was its own window, because its
    // later events reveal the next move.
    if (window_ && window_ != widget_) window_->removeEventFilter(this);
    window_ = top;
    if (top != widget_) top->installEventFilter(this);
}

bool WindowPhase::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            if (watched == widget_ || watched == window_) {
                if (watched == widget_) watchWindow();
                refresh();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowPhase::refresh() {
    if (!window_) return;
    const bool hidden = !window_->isVisible() || window_->isMinimized();
    // Before its first showing a window has no phase yet.
    if (!phase_ && hidden) return;
    const ScenePhase next = scenePhase(QGuiApplication::applicationState(), hidden);
    // An empty phase_ equals no value, so the first known phase passes and is announced.
    if (phase_ == next) return;
    phase_ = next;
    emit changed();
}

}  // namespace varnholt
