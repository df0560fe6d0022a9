#pragma once
// Moves the colours a themed control shows towards the colours of its new state with an
// ease-out animation, repainting the control on every step. Border widths change at
// once; with reduce motion on, or while the control is hidden, colours do too.
//
// The animator also watches what the control's surface depends on besides the control's
// own properties: the pointer entering and leaving, a button going down and up, focus and
// the enabled state. The control's event() passes each event to follow() after handling it.
#include <QObject>
#include <QVariantAnimation>

#include <functional>

#include "theme/button_surface.h"

class QEvent;
class QWidget;

namespace varnholt {

class SurfaceAnimator final : public QObject {
    Q_OBJECT

public:
    /// Animates for `widget`, which it repaints and which holds the animator as a member
    /// (not as a child: a child's arrival would reach the widget's event() before the
    /// member is set). `refresh` moves the surface to the widget's present state over the duration it is
    /// given (0: at once). It is called with kHoverAnimationMs when the pointer enters or
    /// leaves, kPressAnimationMs when a button goes down or up, and `stateChangeMs` when
    /// focus or the enabled state changes. A button also gets the pointing hand while it
    /// is enabled.
    SurfaceAnimator(QWidget* widget, std::function<void(int durationMs)> refresh, int stateChangeMs);

    /// Whether the pointer is over the widget.
    bool hovered() const { return hovered_; }
    /// Follows the change `event`, just handled by the widget, brings to its surface.
    void follow(const QEvent& event);

    /// Shows `target` at once.
    void jumpTo(const SurfaceColours& target);
    /// Moves to `target` over `durationMs`; 0 shows it at once.
    void moveTo(const SurfaceColours& target, int durationMs);

    const SurfaceColours& shown() const { return shown_; }

private:
    void step(qreal progress);

    QWidget* widget_;
    std::function<void(int)> refresh_;
    int stateChangeMs_;
    bool button_;
    bool hovered_ = false;
    QVariantAnimation animation_;
    SurfaceColours from_;
    SurfaceColours target_;
    SurfaceColours shown_;
};

}  // namespace varnholt
