#pragma once
// Moves the colours a themed control shows towards the colours of its new state with an
// ease-out animation, repainting the control on every step. Border widths change at
// once; with reduce motion on, or while the control is hidden, colours do too.
#include <QObject>
#include <QVariantAnimation>

#include "theme/button_surface.h"

class QWidget;

namespace varnholt {

class SurfaceAnimator final : public QObject {
    Q_OBJECT

public:
    /// Animates for `widget`, which it repaints; the animator is the widget's child.
    explicit SurfaceAnimator(QWidget* widget);

    /// Shows `target` at once.
    void jumpTo(const SurfaceColours& target);
    /// Moves to `target` over `durationMs`.
    void moveTo(const SurfaceColours& target, int durationMs);

    const SurfaceColours& shown() const { return shown_; }

private:
    void step(qreal progress);

    QWidget* widget_;
    QVariantAnimation animation_;
    SurfaceColours from_;
    SurfaceColours target_;
    SurfaceColours shown_;
};

}  // namespace varnholt
