#pragma once
// The grid picker: a field of 4 × 4 cells that chooses the compare grid by pointing (the
// cells up to the one under the pointer light up, and stay lit when the pointer leaves
// the field; a press asks the workspace for that layout), and three buttons that open a
// lightbox of one series with 2 × 2, 3 × 3 or 4 × 4 tiles (outside the compare mode the
// viewer goes back to 2D first). It writes nothing until a cell or a button is pressed,
// and then asks to be closed.
//
// A widget of its own, so that whatever presents it (the toolbar's layout control, in a
// popup) hosts it and closes the popup on `dismissRequested`.
#include <QWidget>

#include <array>

class QLabel;

namespace varnholt {

class CorvasseButton;
class DICOMWorkspace;
class DICOMGridPickerCell;

class DICOMGridPicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 4;

    /// The picker over `workspace`, which must outlive it; 1 × 1 highlighted until shown.
    explicit DICOMGridPicker(DICOMWorkspace* workspace, QWidget* parent = nullptr);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    /// The highlight: `rows` × `columns` cells from the top left.
    void point(int rows, int columns);
    /// A cell pressed: that layout, then close.
    void choose(int rows, int columns);
    /// A lightbox button pressed: 2D unless comparing, the lightbox side `side`, then close.
    void openLightbox(int side);

    QLabel* heading() const { return heading_; }
    /// Cell (r, c), both counted from 1.
    DICOMGridPickerCell* cell(int row, int column) const;
    CorvasseButton* lightboxButton(int side) const;

signals:
    /// The picker has acted (or wants to be closed).
    void dismissRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    DICOMWorkspace* workspace_;
    int rows_ = 1;
    int columns_ = 1;
    QLabel* heading_ = nullptr;
    std::array<DICOMGridPickerCell*, kSide * kSide> cells_{};
    std::array<CorvasseButton*, 3> lightboxButtons_{};
};

/// One cell of the picker's field.
class DICOMGridPickerCell final : public QWidget {
    Q_OBJECT

public:
    DICOMGridPickerCell(DICOMGridPicker* picker, int row, int column, QWidget* parent);
    bool highlighted() const;
    QSize sizeHint() const override { return {53, 35}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DICOMGridPicker* picker_;
    int row_;
    int column_;
};

}  // namespace varnholt
