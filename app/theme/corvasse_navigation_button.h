#pragma once
// One row of the section sidebar: a button that is transparent at rest, mint with a dark
// bar at its leading edge while `selected`, and tinted while hovered or pressed. The row
// brings its own content as a layout; child labels take the surface's label colour
// through the palette (QPalette::WindowText).
#include <QAbstractButton>

#include "theme/button_surface.h"
#include "theme/surface_animator.h"

namespace varnholt {

class CorvasseNavigationButton final : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool selected READ selected WRITE setSelected)

public:
    explicit CorvasseNavigationButton(QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    void setSelected(bool selected);

    /// The state the surface stands for now.
    ButtonSurfaceState surfaceState() const;
    /// The label colour of the current state.
    QColor ink() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh(int durationMs);

    bool selected_ = false;
    SurfaceAnimator animator_;
};

/// Corner radius of a sidebar row, and the selection bar at its leading edge.
inline constexpr qreal kNavigationRowRadius = 8;
inline constexpr QRectF kSelectionBar{3, 0, 3, 15};  // x inset, (centred), width, height

}  // namespace varnholt
