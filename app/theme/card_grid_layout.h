#pragma once
// A grid of cards that reflows with its width: as many equal columns as fit at a
// minimum column width (at least one), filled row by row in the order the cards were
// added; below one column's minimum the single column takes the width there is. Each
// card takes the full width of its column and its own height for that
// width, centred vertically in the row, which is as tall as its tallest card.
#include "theme/reflowing_layout.h"

namespace varnholt {

class CardGridLayout final : public ReflowingLayout {
    Q_OBJECT

public:
    /// `minimumColumnWidth`: the least width of a column; `columnSpacing` and `rowSpacing`:
    /// the gaps between columns and between rows.
    CardGridLayout(QWidget* parent, int minimumColumnWidth, int columnSpacing, int rowSpacing);

    /// The number of columns for a width of `width` including the margins.
    int columnsFor(int width) const;

    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int arrange(const QRect& rect, bool apply) const override;

    int minimumColumnWidth_;
    int columnSpacing_;
    int rowSpacing_;
};

}  // namespace varnholt
