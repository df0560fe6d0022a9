#include "theme/wrapping_row_layout.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace varnholt {

WrappingRowLayout::WrappingRowLayout(QWidget* parent, int lineSpacing)
    : ReflowingLayout(parent), lineSpacing_(lineSpacing) {}

Qt::Orientations WrappingRowLayout::expandingDirections() const { return {}; }

int WrappingRowLayout::gap() const { return std::max(spacing(), 0); }

QSize WrappingRowLayout::sizeHint() const {
    // Everything on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : shownItems()) {
        const QSize hint = item->sizeHint();
        width += (width > 0 ? gap() : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize WrappingRowLayout::minimumSize() const {
    // One item per line: the widest minimum decides.
    QSize size;
    for (const QLayoutItem* item : shownItems()) size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int WrappingRowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QMargins margins = contentsMargins();
    const std::vector<QLayoutItem*> shown = shownItems();
    if (shown.empty()) return margins.top() + margins.bottom();
    QLayoutItem* lead = shown.front();
    const std::vector<QLayoutItem*> trailing(shown.begin() + 1, shown.end());

    int trailingWidth = 0;
    for (const QLayoutItem* item : trailing) trailingWidth += gap() + item->sizeHint().width();

    if (lead->sizeHint().width() + trailingWidth <= area.width()) {
        // One line: the trailing items at the right, the leading item in the rest.
        const int leadWidth = area.width() - trailingWidth;
        int height = heightAt(lead, leadWidth);
        for (const QLayoutItem* item : trailing) height = std::max(height, item->sizeHint().height());
        if (apply) {
            const int leadHeight = heightAt(lead, leadWidth);
            lead->setGeometry(QRect(area.left(), area.top() + (height - leadHeight) / 2, leadWidth, leadHeight));
            int x = area.left() + leadWidth;
            for (QLayoutItem* item : trailing) {
                const QSize hint = item->sizeHint();
                x += gap();
                item->setGeometry(QRect(x, area.top() + (height - hint.height()) / 2, hint.width(), hint.height()));
                x += hint.width();
            }
        }
        return height + margins.top() + margins.bottom();
    }

    // Wrapped: the leading item alone on the first line, the trailing items in lines below.
    const int leadHeight = heightAt(lead, area.width());
    if (apply) lead->setGeometry(QRect(area.left(), area.top(), area.width(), leadHeight));
    int y = area.top() + leadHeight;
    std::size_t next = 0;
    while (next < trailing.size()) {
        // One line: as many items as fit, at least one (narrowed to the width if need be).
        std::size_t end = next;
        int lineWidth = 0;
        int lineHeight = 0;
        while (end < trailing.size()) {
            const QSize hint = trailing[end]->sizeHint();
            const int widened = lineWidth + (end > next ? gap() : 0) + hint.width();
            if (end > next && widened > area.width()) break;
            lineWidth = widened;
            lineHeight = std::max(lineHeight, hint.height());
            ++end;
        }
        y += lineSpacing_;
        if (apply) {
            int x = area.left();
            for (std::size_t i = next; i < end; ++i) {
                const QSize hint = trailing[i]->sizeHint();
                const int width = std::min(hint.width(), area.width());
                trailing[i]->setGeometry(QRect(x, y + (lineHeight - hint.height()) / 2, width, hint.height()));
                x += width + gap();
            }
        }
        y += lineHeight;
        next = end;
    }
    return y - area.top() + margins.top() + margins.bottom();
}

}  // namespace varnholt
