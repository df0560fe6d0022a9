#pragma once
// The container of the viewer panels: it divides its rectangle into an exact grid of
// whole-pixel cells and gives the i-th item the cell at column i mod columns and row
// (i div columns) mod rows. Neighbouring cells share their edges, so the cells tile the
// rectangle without gaps or overlaps, cells of one row or column differ by at most one
// pixel, and items beyond columns × rows wrap to the top rows again. With one column and
// one row every item gets the whole rectangle, which is how a maximised panel covers the
// grid while the others stay laid out beneath it.
//
// Hidden items are placed like visible ones, so a panel keeps its size while it is hidden.
#include <QLayout>
#include <QList>
#include <QRect>

namespace varnholt {

/// The cell of item `index` in `bounds` for a grid of `columns` × `rows` (both at least 1;
/// smaller values count as 1).
QRect panelCell(const QRect& bounds, int index, int columns, int rows);

class DICOMPanelLayout final : public QLayout {
    Q_OBJECT

public:
    /// The size the container reports when nothing else is known.
    static constexpr QSize kPreferredSize{900, 600};

    explicit DICOMPanelLayout(QWidget* parent = nullptr);
    ~DICOMPanelLayout() override;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    /// Changes the grid at once (values below 1 count as 1) and lays the items out again.
    void setGrid(int columns, int rows);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> items_;
    int columns_ = 1;
    int rows_ = 1;
};

}  // namespace varnholt
