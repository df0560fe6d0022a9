#pragma once
// Items side by side from the left at their preferred widths, continuing on a further
// line wherever a line is full, so that a row of tiles never needs more width than it has.
// Every item on a line is centred vertically in it. Hidden items take no place.
#include "theme/reflowing_layout.h"

namespace varnholt {

class FlowRowLayout final : public ReflowingLayout {
    Q_OBJECT

public:
    /// `lineSpacing`: the gap between lines; the gap between items on a line is spacing().
    FlowRowLayout(QWidget* parent, int lineSpacing);

    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int arrange(const QRect& rect, bool apply) const override;
    int gap() const { return std::max(spacing(), 0); }

    int lineSpacing_;
};

}  // namespace varnholt
