#include "theme/eliding_combo_box.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "theme/theme_fonts.h"
#include "theme/wheel_when_focused.h"

namespace varnholt {

namespace {

/// The gap the style leaves between an entry's icon and its text.
constexpr int kIconGap = 4;

}  // namespace

ElidingComboBox::ElidingComboBox(const QString& title, QWidget* parent) : QComboBox(parent) {
    setAccessibleName(title);
    setFont(themeFont(TextStyle::subheadline));
    // The entries never widen the panel: the box takes the width it is given.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    takeWheelOnlyWhenFocused(this);
    connect(this, &QComboBox::currentTextChanged, this, &ElidingComboBox::refreshToolTip);
}

QString ElidingComboBox::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    int width = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
    if (!option.currentIcon.isNull()) width -= option.iconSize.width() + kIconGap;
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight, width);
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    // QComboBox's own drawing, with the label cut to the field.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidingComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    refreshToolTip();
}

void ElidingComboBox::refreshToolTip() { setToolTip(shownText() == currentText() ? QString() : currentText()); }

}  // namespace varnholt
