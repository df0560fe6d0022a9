/*
 * Fills lines with items greedily and stacks the lines downwards. arrange() both measures and
 * places: it takes the same steps either way and moves items only when `apply` is set, so the
 * height it returns agrees with the placement. sizeHint() and minimumSize() describe the two
 * extremes, one line for everything and one line per item.
 */
#include "theme/flow_row_layout.h"

#include <algorithm>
#include <vector>

namespace varnholt {

FlowRowLayout::FlowRowLayout(QWidget* parent, int lineSpacing) : ReflowingLayout(parent), lineSpacing_(lineSpacing) {}

QSize FlowRowLayout::sizeHint() const {
    // Everything on one line.
    QSize size;
    for (const QLayoutItem* item : shownItems()) {
        const QSize hint = item->sizeHint();
        size.setWidth(size.width() + (size.width() > 0 ? gap() : 0) + hint.width());
        size.setHeight(std::max(size.height(), hint.height()));
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowRowLayout::minimumSize() const {
    // One item per line: the widest minimum decides.
    QSize size;
    for (const QLayoutItem* item : shownItems()) size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowRowLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const std::vector<QLayoutItem*> shown = shownItems();
    int y = area.top();
    std::size_t next = 0;
    while (next < shown.size()) {
        // One line: as many items as fit, at least one (narrowed to the width if need be).
        std::size_t end = next;
        int lineWidth = 0;
        int lineHeight = 0;
        while (end < shown.size()) {
            const int width = std::min(shown[end]->sizeHint().width(), area.width());
            const int widened = lineWidth + (end > next ? gap() : 0) + width;
            // The first item of a line is taken whatever its width, which ensures that the outer
            // loop advances. With an area of 100, a gap of 10 and widths 40, 40 and 30, the line
            // grows to 40, then 90; 130 is too wide, so the third item starts the next line.
            if (end > next && widened > area.width()) break;
            lineWidth = widened;
            lineHeight = std::max(lineHeight, heightAt(shown[end], width));
            ++end;
        }
        if (next > 0) y += lineSpacing_;
        if (apply) {
            int x = area.left();
            for (std::size_t i = next; i < end; ++i) {
                const int width = std::min(shown[i]->sizeHint().width(), area.width());
                const int height = heightAt(shown[i], width);
                // Halves the spare height in whole pixels: an item 20 high in a line of 31 starts
                // 5 below its top.
                shown[i]->setGeometry(QRect(x, y + (lineHeight - height) / 2, width, height));
                x += width + gap();
            }
        }
        y += lineHeight;
        next = end;
    }
    // With no shown items this is just the top and bottom margins.
    return y - area.top() + margins.top() + margins.bottom();
}

}  // namespace varnholt
