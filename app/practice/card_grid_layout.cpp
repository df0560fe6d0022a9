#include "practice/card_grid_layout.h"

#include <QWidget>

#include <algorithm>

namespace varnholt {

namespace {

int itemHeight(const QLayoutItem* item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

}  // namespace

CardGridLayout::CardGridLayout(QWidget* parent, int minimumColumnWidth, int columnSpacing, int rowSpacing)
    : QLayout(parent),
      minimumColumnWidth_(minimumColumnWidth),
      columnSpacing_(columnSpacing),
      rowSpacing_(rowSpacing) {}

CardGridLayout::~CardGridLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

int CardGridLayout::columnsFor(int width) const {
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    // n columns fit when n × minimum + (n − 1) × spacing ≤ inner.
    return std::max(1, (inner + columnSpacing_) / (minimumColumnWidth_ + columnSpacing_));
}

void CardGridLayout::addItem(QLayoutItem* item) { items_.append(item); }
int CardGridLayout::count() const { return static_cast<int>(items_.size()); }
QLayoutItem* CardGridLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* CardGridLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

Qt::Orientations CardGridLayout::expandingDirections() const { return Qt::Horizontal; }

int CardGridLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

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
    for (const QLayoutItem* item : items_) least = std::max(least, item->minimumSize().width());
    return {least + margins.left() + margins.right(), margins.top() + margins.bottom()};
}

void CardGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CardGridLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins margins = contentsMargins();
    const QRect inner = rect.marginsRemoved(margins);
    const int columns = columnsFor(rect.width());
    const int free = std::max(0, inner.width() - (columns - 1) * columnSpacing_);
    // The columns share the width; the first ones take the pixels left over.
    const auto columnWidth = [&](int column) { return free / columns + (column < free % columns ? 1 : 0); };

    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) shown.append(item);

    int y = inner.top();
    for (qsizetype first = 0; first < shown.size(); first += columns) {
        const qsizetype last = std::min<qsizetype>(first + columns, shown.size());
        int rowHeight = 0;
        for (qsizetype i = first; i < last; ++i)
            rowHeight = std::max(rowHeight, itemHeight(shown[i], columnWidth(static_cast<int>(i - first))));
        if (apply) {
            int x = inner.left();
            for (qsizetype i = first; i < last; ++i) {
                const int width = columnWidth(static_cast<int>(i - first));
                const int height = itemHeight(shown[i], width);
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
