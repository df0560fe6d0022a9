#include "theme/remove_later.h"

#include <QLayout>
#include <QWidget>

namespace varnholt {

void removeLater(QWidget* widget, QLayout* layout) {
    if (!widget) return;
    widget->hide();
    if (!layout && widget->parentWidget()) layout = widget->parentWidget()->layout();
    if (layout) layout->removeWidget(widget);
    // Out of its parent too, so that nothing looking for the parent's children finds it.
    widget->setParent(nullptr);
    widget->deleteLater();
}

void emptyLayoutLater(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) removeLater(widget, layout);
        if (QLayout* nested = item->layout()) emptyLayoutLater(nested);
        delete item;
    }
}

}  // namespace varnholt
