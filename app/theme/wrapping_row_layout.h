#pragma once
// A row of one leading item and trailing items (a header's titles and its buttons) that
// keeps every item reachable however narrow it gets. While the leading item fits at its
// preferred width beside the trailing ones, all stand on one line: the leading item on the
// left taking the free width, the trailing items on the right, all centred vertically.
// Otherwise the leading item takes the first line alone and the trailing items follow on
// further lines from the left, wrapping wherever a line is full. Hidden items take no
// place. The first item added is the leading one.
#include "theme/reflowing_layout.h"

namespace varnholt {

class WrappingRowLayout final : public ReflowingLayout {
    Q_OBJECT

public:
    /// `lineSpacing`: the gap between lines once the row wraps; the gap between items
    /// on a line is the layout's spacing().
    WrappingRowLayout(QWidget* parent, int lineSpacing);

    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int arrange(const QRect& rect, bool apply) const override;
    int gap() const;

    int lineSpacing_;
};

}  // namespace varnholt
