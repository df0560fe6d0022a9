#pragma once
// A scroll area for one row of controls that may be wider than its room. The wheel
// scrolls it sideways whichever way it turns, a notch as far as the system's lines of a
// wheel step, and a trackpad by its pixel deltas, so the hidden part of the row can be
// reached without a scroll bar; a scroll it has no use for (nothing hidden, or no
// movement) goes on to the widgets around. It has no frame, never a vertical scroll bar
// and, unless its owner turns it on, no horizontal one; its viewport shows the ground
// behind it.
#include <QScrollArea>

namespace varnholt {

class HorizontalScrollRow : public QScrollArea {
    Q_OBJECT

public:
    explicit HorizontalScrollRow(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace varnholt
