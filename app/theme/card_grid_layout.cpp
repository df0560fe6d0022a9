#include "theme/card_grid_layout.h"

#include <QWidget>

#include <algorithm>

namespace varnholt {

CardGridLayout::CardGridLayout(QWidget* parent, int minimumColumnWidth, int columnSpacing, int rowSpacing)
    : ReflowingLayout(parent),
      minimumColumnWidth_(minimumColumnWidth),
      columnSpacing_(columnSpacing),
      rowSpacing_(rowSpacing) {}

int CardGridLayout::columnsFor(int width) const {
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    // n columns fit when n × minimum + (n − 1) × spacing ≤ inner.
    return std::max(1, (inner + columnSpacing_) / (minimumColumnWidth_ + columnSpacing_));
}

Qt::Orientations CardGridLayout::expandingDirections() const { return Qt::Horizontal; }

QSize CardGridLayout::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int width = minimumColumnWidth_ + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize CardGridLayout::minimumSize() const {
    // Narrower than one column's minimum, the one column takes what there is, as long as
    // every card still fits its own least width. The height depends on the width and is
    // asked for through heightForWidth(); a fixed least height would hold the height of
    // the narrowest layout at every width.
    const QMargins margins = contentsMargins();
    int least = 0;
    for (int index = 0; index < count(); ++index) least = std::max(least, itemAt(index)->minimumSize().width());
    return {least + margins.left() + margins.right(), margins.top() + margins.bottom()};
}

int CardGridLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins margins = contentsMargins();
    const QRect inner = rect.marginsRemoved(margins);
    const int columns = columnsFor(rect.width());
    const int free = std::max(0, inner.width() - (columns - 1) * columnSpacing_);
    // The columns share the width; the first ones take the pixels left over.
    const auto columnWidth = [&](int column) { return free / columns + (column < free % columns ? 1 : 0); };

    const std::vector<QLayoutItem*> shown = shownItems();

    int y = inner.top();
    for (std::size_t first = 0; first < shown.size(); first += columns) {
        const std::size_t last = std::min<std::size_t>(first + columns, shown.size());
        int rowHeight = 0;
        for (std::size_t i = first; i < last; ++i)
            rowHeight = std::max(rowHeight, heightAt(shown[i], columnWidth(static_cast<int>(i - first))));
        if (apply) {
            int x = inner.left();
            for (std::size_t i = first; i < last; ++i) {
                const int width = columnWidth(static_cast<int>(i - first));
                const int height = heightAt(shown[i], width);
                shown[i]->setGeometry(QRect(x, y + (rowHeight - height) / 2, width, height));
                x += width + columnSpacing_;
            }
        }
        y += rowHeight;
        if (last < shown.size()) y += rowSpacing_;
    }
    return y - rect.top() + margins.bottom();
}

}  // namespace varnholt
