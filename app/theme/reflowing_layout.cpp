#include "theme/reflowing_layout.h"

namespace varnholt {

ReflowingLayout::ReflowingLayout(QWidget* parent) : QLayout(parent) {}

ReflowingLayout::~ReflowingLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void ReflowingLayout::addItem(QLayoutItem* item) { items_.append(item); }

int ReflowingLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* ReflowingLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* ReflowingLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int ReflowingLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void ReflowingLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

std::vector<QLayoutItem*> ReflowingLayout::shownItems() const {
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) shown.push_back(item);
    return shown;
}

int ReflowingLayout::heightAt(const QLayoutItem* item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

}  // namespace varnholt
