#pragma once
// A button that fills its row: its content (labels, symbols) laid out by the caller in
// the button's own layout, drawn on a rounded ground whose colour follows the pointer
// and the press. The content widgets are the button's own children (nested layouts
// place them) and only decoration: clicks, hover and focus are the button's.
// With the keyboard focus the ground gets a thin mint edge. Lists use it for their rows
// (see makeRowButton), screens for their wide plain buttons.
#include <QAbstractButton>
#include <QColor>

#include "theme/surface_animator.h"

namespace varnholt {

/// The ground at rest, under the pointer and held down.
struct GroundColours {
    QColor rest;
    QColor hovered;
    QColor pressed;
    friend bool operator==(const GroundColours&, const GroundColours&) = default;
};

class GroundButton : public QAbstractButton {
    Q_OBJECT

public:
    GroundButton(const GroundColours& ground, qreal radius, QWidget* parent = nullptr);

    const GroundColours& ground() const { return ground_; }
    void setGround(const GroundColours& ground);
    /// The colour the ground is heading to now.
    QColor groundNow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh(int durationMs);

    GroundColours ground_;
    qreal radius_;
    SurfaceAnimator animator_;
};

/// A ground of `rest` that brightens a little under the pointer and a little more held down;
/// a fully transparent `rest` lies bare until the pointer comes.
GroundColours brighteningGround(const QColor& rest);

/// A row of a list: a GroundButton on a brightening ground of `rest`, as wide as its
/// column, with the pointing hand over it.
GroundButton* makeRowButton(const QColor& rest, qreal radius, QWidget* parent);

}  // namespace varnholt
