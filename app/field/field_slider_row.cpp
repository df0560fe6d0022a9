#include "field/field_slider_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "theme/corvasse_theme.h"
#include "theme/model_slider.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/wheel_when_focused.h"

namespace varnholt {

namespace {

constexpr int kSliderScale = 100;
constexpr int kMaximumFractionDigits = 2;
constexpr int kSpacing = 4;

}  // namespace

QString fieldSliderValue(double value, const QString& suffix) {
    const double rounded = std::round(value * 100) / 100;
    int digits = 0;
    while (digits < kMaximumFractionDigits) {
        const double scale = std::pow(10, digits);
        if (std::abs(std::round(rounded * scale) / scale - rounded) < 1e-9 * std::max(1.0, std::abs(rounded))) break;
        ++digits;
    }
    // No "-0" for a value that rounds to zero.
    const double shown = rounded == 0 ? 0 : rounded;
    return QLocale().toString(shown, 'f', digits) + suffix;
}

FieldSliderRow::FieldSliderRow(const QString& title, const QString& suffix, std::function<void(double)> write,
                               QWidget* parent)
    : QWidget(parent), suffix_(suffix) {
    const QFont callout = themeFont(TextStyle::callout);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    title_ = makeLabel(title, callout, CorvasseTheme::text(), this);
    row->addWidget(title_);
    row->addStretch(1);
    // DejaVu Sans draws every digit at one width, so the value does not jitter.
    value_ = makeLabel(QString(), callout, CorvasseTheme::text(), this);
    row->addWidget(value_);
    column->addLayout(row);
    slider_ = new ModelSlider(0, 1, kSliderScale, title, std::move(write), this);
    takeWheelOnlyWhenFocused(slider_);
    // Disabled, the groove is not filled up to the handle.
    QPalette palette;  // this one colour only; the rest comes from the column
    palette.setColor(QPalette::Disabled, QPalette::Highlight, CorvasseTheme::line());
    slider_->setPalette(palette);
    column->addWidget(slider_);
}

void FieldSliderRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) showEnabled();
}

void FieldSliderRow::showEnabled() {
    // The labels carry one colour for every state, so a disabled row mutes them itself.
    const QColor colour = isEnabled() ? CorvasseTheme::text() : CorvasseTheme::muted();
    setForeground(title_, colour);
    setForeground(value_, colour);
}

void FieldSliderRow::showValue(double value, double minimum, double maximum) {
    slider_->setRealRange(minimum, maximum);
    slider_->showValue(value);
    value_->setText(fieldSliderValue(value, suffix_));
}

QString FieldSliderRow::valueText() const { return value_->text(); }
double FieldSliderRow::minimum() const { return slider_->minimum() / double(kSliderScale); }
double FieldSliderRow::maximum() const { return slider_->maximum() / double(kSliderScale); }

}  // namespace varnholt
