/*
 * Divides a rectangle among layout items by arithmetic on their position in the list. panelCell
 * turns an index into a cell, and setGeometry gives that cell to the item at the same index, so
 * the order of adding decides the placement. The layout owns its items and deletes them in its
 * destructor.
 */
#include "panels/dicom_panel_layout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace varnholt {

namespace {

// Neighbours compute their common edge with the same call, which rules out gaps. A width of 100 in
// 3 divisions has edges at 0, 33, 66 and 100, so the cells are 33, 33 and 34 wide.
int cellEdge(int extent, int position, int divisions) {
    return static_cast<int>(std::floor(static_cast<double>(extent) * position / divisions));
}

}  // namespace

QRect panelCell(const QRect& bounds, int index, int columns, int rows) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    index = std::max(index, 0);
    const int column = index % columns;
    // The second modulo wraps surplus items: index 5 in a 2 × 2 grid has column 1 and row 2 mod 2
    // = 0.
    const int row = (index / columns) % rows;
    const int x0 = cellEdge(bounds.width(), column, columns);
    const int x1 = cellEdge(bounds.width(), column + 1, columns);
    const int y0 = cellEdge(bounds.height(), row, rows);
    const int y1 = cellEdge(bounds.height(), row + 1, rows);
    return {bounds.x() + x0, bounds.y() + y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

DICOMPanelLayout::DICOMPanelLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

DICOMPanelLayout::~DICOMPanelLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void DICOMPanelLayout::setGrid(int columns, int rows) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // An unchanged grid stops here, so DICOMPanels::refresh can call this on any workspace change
    // without causing a new layout.
    if (columns == columns_ && rows == rows_) return;
    columns_ = columns;
    rows_ = rows;
    invalidate();
    setGeometry(geometry());
}

void DICOMPanelLayout::addItem(QLayoutItem* item) { items_.append(item); }

// value() gives null for an index out of range, which is how Qt's loops over a layout find its
// end.
QLayoutItem* DICOMPanelLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* DICOMPanelLayout::takeAt(int index) {
    // QList::takeAt needs a valid index; the null returned here also ends the destructor's loop.
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int DICOMPanelLayout::count() const { return static_cast<int>(items_.size()); }

QSize DICOMPanelLayout::sizeHint() const { return kPreferredSize; }

QSize DICOMPanelLayout::minimumSize() const { return {0, 0}; }

void DICOMPanelLayout::setGeometry(const QRect& rect) {
    // The base class records the rectangle that geometry() reports.
    QLayout::setGeometry(rect);
    for (int i = 0; i < items_.size(); ++i) {
        const QRect cell = panelCell(rect, i, columns_, rows_);
        // Hidden panels are placed too: QWidgetItem skips hidden widgets, so set them directly.
        if (QWidget* widget = items_[i]->widget())
            widget->setGeometry(cell);
        else
            items_[i]->setGeometry(cell);
    }
}

}  // namespace varnholt
