#pragma once
// A grid of cards that reflows with its width: as many equal columns as fit at a
// minimum column width (at least one), filled row by row in the order the cards were
// added; below one column's minimum the single column takes the width there is. Each
// card takes the full width of its column and its own height for that
// width, centred vertically in the row, which is as tall as its tallest card.
#include <QLayout>
#include <QList>

namespace varnholt {

class CardGridLayout final : public QLayout {
    Q_OBJECT

public:
    /// `minimumColumnWidth`: the least width of a column; `columnSpacing` and `rowSpacing`:
    /// the gaps between columns and between rows.
    CardGridLayout(QWidget* parent, int minimumColumnWidth, int columnSpacing, int rowSpacing);
    ~CardGridLayout() override;

    /// The number of columns for a width of `width` including the margins.
    int columnsFor(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    /// Places the items in `rect` (with the margins) and returns the height used; with
    /// `apply` false only measures.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int minimumColumnWidth_;
    int columnSpacing_;
    int rowSpacing_;
};

}  // namespace varnholt
