/*
 * Holds one highlight size, rows_ × columns_, that the cells read back from the picker when they
 * paint, so no cell keeps a lit state of its own. A cell entered by the pointer passes its
 * coordinates to point, which stores them and repaints the field through refresh; a left release
 * inside the cell passes them to choose. The lightbox buttons go through openLightbox instead.
 * Both ways change the workspace first and emit dismissRequested last, so a host that closes the
 * popup on the signal does so after the change.
 */
#include "panels/dicom_grid_picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

// In button order: side n sits at position n − 2, which lightboxButton counts on. lightboxButtons_
// has three places, so a further side needs a larger array too.
constexpr int kLightboxSides[] = {2, 3, 4};

// Returns the row for the caller to place and hands its label out through `label`. The label
// starts empty, so the caller has to fill it: refresh does so for heading_.
QWidget* headline(const QString& symbol, QLabel*& label, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* icon = new QLabel(row);
    icon->setPixmap(symbolPixmap(symbol, {16, 16}, CorvasseTheme::mint(), parent->devicePixelRatioF()));
    layout->addWidget(icon);
    label = makeLabel({}, themeFont(TextStyle::headline), CorvasseTheme::mint(), row);
    layout->addWidget(label, 1);
    return row;
}

}  // namespace

DICOMGridPicker::DICOMGridPicker(DICOMWorkspace* workspace, QWidget* parent) : QWidget(parent), workspace_(workspace) {
    setBackground(this, CorvasseTheme::base());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(9);
    column->setAlignment(Qt::AlignLeft);

    column->addWidget(headline(QStringLiteral("rectangle.split.2x2"), heading_, this));

    auto* field = new QWidget(this);
    auto* grid = new QGridLayout(field);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    for (int r = 1; r <= kSide; ++r)
        for (int c = 1; c <= kSide; ++c) {
            auto* cell = new DICOMGridPickerCell(this, r, c, field);
            // Row by row, counted from 0: row 2, column 3 goes to (2 − 1) · 4 + 3 − 1 = 6. cell()
            // uses the same formula.
            cells_[static_cast<std::size_t>((r - 1) * kSide + c - 1)] = cell;
            grid->addWidget(cell, r - 1, c - 1);
        }
    column->addWidget(field, 0, Qt::AlignHCenter);

    auto* separator = makeDivider(CorvasseTheme::line(), this);
    separator->setFixedWidth(220);
    column->addWidget(separator);

    QLabel* seriesHeading = nullptr;
    column->addWidget(headline(QStringLiteral("square.stack.3d.up"), seriesHeading, this));
    seriesHeading->setText(QStringLiteral("Срезы одной серии"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (std::size_t i = 0; i < std::size(kLightboxSides); ++i) {
        const int n = kLightboxSides[i];
        auto* button = new CorvasseButton(QStringLiteral("%1×%1").arg(n), QStringLiteral("square.grid.3x3"), this);
        button->setControlSize(ControlSize::small);
        connect(button, &QPushButton::clicked, this, [this, n] { openLightbox(n); });
        lightboxButtons_[i] = button;
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Last, because refresh writes to heading_ and goes through all of cells_, which must be
    // filled by then.
    refresh();
}

// Both arguments must lie in 1 … kSide; (4, 4) gives 15, the last place.
DICOMGridPickerCell* DICOMGridPicker::cell(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * kSide + column - 1)];
}

// `side` must be 2, 3 or 4, giving places 0, 1 and 2.
CorvasseButton* DICOMGridPicker::lightboxButton(int side) const {
    return lightboxButtons_[static_cast<std::size_t>(side - 2)];
}

void DICOMGridPicker::point(int rows, int columns) {
    if (rows == rows_ && columns == columns_) return;
    rows_ = rows;
    columns_ = columns;
    refresh();
}

void DICOMGridPicker::choose(int rows, int columns) {
    workspace_->layout(rows, columns);
    emit dismissRequested();
}

void DICOMGridPicker::openLightbox(int side) {
    // Compare is kept as it is; another mode becomes original before the lightbox side is set.
    if (workspace_->mode() != DICOMViewMode::compare) workspace_->chooseMode(DICOMViewMode::original);
    workspace_->setLightbox(side);
    emit dismissRequested();
}

void DICOMGridPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a window restored after being
    // minimised; it must not replace the size the user is pointing at.
    if (event->spontaneous()) return;
    // In the compare mode the current grid is highlighted.
    if (workspace_->mode() == DICOMViewMode::compare) point(workspace_->rows(), workspace_->columns());
}

void DICOMGridPicker::refresh() {
    heading_->setText(QStringLiteral("Окна  %1 × %2   ·   %3").arg(rows_).arg(columns_).arg(rows_ * columns_));
    for (DICOMGridPickerCell* cell : cells_) cell->update();
}

DICOMGridPickerCell::DICOMGridPickerCell(DICOMGridPicker* picker, int row, int column, QWidget* parent)
    : QWidget(parent), picker_(picker), row_(row), column_(column) {
    setFixedSize(53, 35);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Строк %1, столбцов %2").arg(row).arg(column));
}

// With 3 × 2 pointed at, the cell in row 3, column 2 is lit, while row 1, column 3 is not, since 3
// > 2.
bool DICOMGridPickerCell::highlighted() const { return column_ <= picker_->columns() && row_ <= picker_->rows(); }

void DICOMGridPickerCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool lit = highlighted();
    QColor fill = lit ? CorvasseTheme::accent() : CorvasseTheme::panel();
    // Applies to the fill alone; the border below takes the accent colour at full strength.
    if (lit) fill.setAlphaF(0.32f);
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);  // the border inside the edge
    QPainterPath shape;
    shape.addRoundedRect(outline, 5, 5);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(lit ? CorvasseTheme::accent() : CorvasseTheme::line(), 1));
    painter.drawPath(shape);
}

void DICOMGridPickerCell::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    picker_->point(row_, column_);
}

void DICOMGridPickerCell::mouseReleaseEvent(QMouseEvent* event) {
    // The pressed widget gets the release wherever the pointer is by then, so dragging off the
    // cell before letting go abandons the choice.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        picker_->choose(row_, column_);
}

}  // namespace varnholt
