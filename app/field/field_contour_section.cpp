/*
 * Shows a stack of hand-drawn contours beside the field and lets the user step through them. The
 * constructor writes the count, span, gap and picker entries once from the stage's stack;
 * refresh() later updates only the layer rows, the picked entry and the read-out. The marked index
 * lives in the stage, not here: the picker writes it, and the read-out and the two lower buttons
 * read it back. No signal of the stage is connected here, so refresh() has to be called after its
 * scope or marked index changes.
 */
#include "field/field_contour_section.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "field/field_layer_row.h"
#include "field/field_stage.h"
#include "reconstruction/mri_contour_stack.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/wheel_when_focused.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 9;

}  // namespace

// Turns the index of the nearest slice into the number shown to the user, so index 11 reads 12.
// The picker and the read-out both use it and therefore agree.
int fieldSliceNumber(const DICOMVolume& volume, const DICOMVector& point) { return volume.nearestSlice(point) + 1; }

FieldContourSection::FieldContourSection(FieldStage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {
    // The stage must already hold a stack here, because stack() dereferences it. The local name
    // hides the method, hence the this-> in this constructor.
    const MRIContourStack& stack = this->stack();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    headline_ = new SymbolLabel(QStringLiteral("square.stack.3d.up"),
                                QStringLiteral("Очаг · %1 срезов").arg(stack.contours.size()),
                                themeFont(TextStyle::headline), CorvasseTheme::text(), this);
    column->addWidget(headline_);
    span_ = makeWrappedLabel(QStringLiteral("Расстояние между крайними контурами · ") + FieldStage::mm(stack.spanMM),
                             themeFont(TextStyle::callout), CorvasseTheme::text(), this);
    column->addWidget(span_);
    legend_ = makeWrappedLabel(QStringLiteral("Шаг до ") + FieldStage::mm(stack.maxGapMM) +
                                   QStringLiteral(". Оранжевый — разметка врача. Красный — интерполяция между линиями. "
                                                  "Края открыты."),
                               themeFont(TextStyle::caption), CorvasseTheme::orange(), this);
    column->addWidget(legend_);
    wholeStack_ = makeSmallButton(QStringLiteral("Весь очаг"), QStringLiteral("scope"), this);
    // Asks for the stack at the moment of the click instead of capturing the local reference, so
    // it uses whatever the stage's inputs hold then.
    connect(wholeStack_, &QAbstractButton::clicked, this, [this] { stage_.focusStack(this->stack()); });
    column->addWidget(wholeStack_, 0, Qt::AlignLeft);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    outlines_ = new FieldLayerRow(stage_, FieldLayer::outlines(), std::nullopt, this);
    rows->addWidget(outlines_);
    bridge_ = new FieldLayerRow(stage_, FieldLayer::bridge(), std::nullopt, this);
    rows->addWidget(bridge_);
    column->addLayout(rows);

    auto* pickerRow = new QHBoxLayout;
    pickerRow->addWidget(
        makeLabel(QStringLiteral("Проверить"), themeFont(TextStyle::subheadline), CorvasseTheme::text(), this));
    picker_ = new QComboBox(this);
    picker_->setAccessibleName(QStringLiteral("Проверить"));
    picker_->setFont(themeFont(TextStyle::subheadline));
    takeWheelOnlyWhenFocused(picker_);
    const DICOMVolume& volume = stage_.inputs().volume;
    // Entries follow the order of the contours, so an entry's position equals its contour's index;
    // refresh() relies on this when it selects by the marked index. Two contours nearest to the
    // same slice get equal labels but keep different indices as data.
    for (std::size_t index = 0; index < stack.contours.size(); ++index)
        picker_->addItem(QStringLiteral("Срез %1").arg(fieldSliceNumber(volume, stack.contours[index].center)),
                         int(index));
    // activated is sent only for a choice made by the user. The setCurrentIndex in refresh()
    // therefore does not write the marked index back to the stage, as it could with
    // currentIndexChanged.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) stage_.setMarkedIndex(picker_->itemData(index).toInt());
    });
    pickerRow->addWidget(picker_, 1);
    column->addLayout(pickerRow);

    // DejaVu Sans draws every digit at one width.
    readOut_ = makeLabel(QString(), themeFont(TextStyle::callout), CorvasseTheme::text(), this);
    column->addWidget(readOut_);

    auto* buttons = new QHBoxLayout;
    section_ = makeSmallButton(QStringLiteral("На МРТ"), QStringLiteral("photo"), this);
    // Reads the marked index on the click, so the button follows the picker without being updated.
    // at() throws on an index outside the stack.
    connect(section_, &QAbstractButton::clicked, this,
            [this] { stage_.focusFinding(this->stack().contours.at(std::size_t(stage_.markedIndex()))); });
    buttons->addWidget(section_);
    mpr_ = makeSmallButton(QStringLiteral("В MPR"), QStringLiteral("square.split.2x2"), this);
    connect(mpr_, &QAbstractButton::clicked, this, [this] {
        // The callback is optional; without one the click does nothing. It is given the centre of
        // the marked contour, not its index.
        if (stage_.inputs().returnToMPR)
            stage_.inputs().returnToMPR(this->stack().contours.at(std::size_t(stage_.markedIndex())).center);
    });
    buttons->addWidget(mpr_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(makeDivider(CorvasseTheme::line(), this));
    // Fills the read-out, which was created empty, and selects the marked entry. It comes last
    // because it uses the rows, the picker and the label made above.
    refresh();
}

// Dereferences without a test, so the stage's inputs must hold a stack for as long as this section
// is refreshed or clicked.
const MRIContourStack& FieldContourSection::stack() const { return *stage_.inputs().stack; }

void FieldContourSection::refresh() {
    const bool atlas = stage_.settings().scope == FieldMode::atlas;
    // The outlines and the bridge are offered only outside the atlas scope. The picker, the
    // buttons and the read-out stay visible in it.
    outlines_->setVisible(!atlas);
    bridge_->setVisible(!atlas);
    outlines_->refresh();
    bridge_->refresh();

    const int index = stage_.markedIndex();
    picker_->setCurrentIndex(index);
    // The marked index must lie within the stack, which therefore cannot be empty; otherwise at()
    // throws, already during construction.
    const MRIFinding& contour = stack().contours.at(std::size_t(index));
    // The area has one decimal and the separator of the default locale: slice 12 with an area of
    // 84.26 reads "Срез 12 · 84,3 мм²" where that is a comma.
    readOut_->setText(QStringLiteral("Срез %1 · %2 мм²")
                          .arg(fieldSliceNumber(stage_.inputs().volume, contour.center))
                          .arg(QLocale().toString(contour.area, 'f', 1)));
}

}  // namespace varnholt
