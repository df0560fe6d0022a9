#include "panels/dicom_adjustment.h"

#include <fmt/printf.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kBarTextSize = 12;
constexpr int kSliderMaximumWidth = 145;
constexpr int kReadoutMinimumWidth = 36;

}  // namespace

int adjustmentPosition(double value, DICOMAdjustmentRange range) {
    const double span = range.upper - range.lower;
    if (!(span > 0) || !std::isfinite(value)) return 0;
    const double steps = std::round((value - range.lower) / span * kAdjustmentSteps);
    return static_cast<int>(std::clamp(steps, 0.0, static_cast<double>(kAdjustmentSteps)));
}

double adjustmentValue(int position, DICOMAdjustmentRange range) {
    const int clamped = std::clamp(position, 0, kAdjustmentSteps);
    if (clamped == kAdjustmentSteps) return range.upper;  // exact at the top, whatever the rounding
    return range.lower + (range.upper - range.lower) * clamped / kAdjustmentSteps;
}

QString adjustmentText(const char* format, double value) { return QString::fromStdString(fmt::sprintf(format, value)); }

DICOMAdjustment::DICOMAdjustment(const QString& title, DICOMAdjustmentRange range, const char* format, QWidget* parent)
    : QWidget(parent), title_(title), range_(range), format_(format) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QFont font = themeFontOfSize(kBarTextSize, QFont::Normal);
    row->addWidget(makeLabel(title, font, CorvasseTheme::text(), this));

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, kAdjustmentSteps);
    slider_->setSingleStep(kAdjustmentSteps / 100);
    slider_->setPageStep(kAdjustmentSteps / 10);
    slider_->setMaximumWidth(kSliderMaximumWidth);
    slider_->setFocusPolicy(Qt::NoFocus);
    slider_->setAccessibleName(title);
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        if (onChange_) onChange_(adjustmentValue(position, range_));
    });
    row->addWidget(slider_, 1);

    QFont digits = themeMonospacedFont(TextStyle::body);
    digits.setPixelSize(kBarTextSize);
    readout_ = makeLabel(QString(), digits, CorvasseTheme::mint(), this);
    readout_->setMinimumWidth(kReadoutMinimumWidth);
    row->addWidget(readout_);
}

void DICOMAdjustment::setValue(double value) {
    const QSignalBlocker block(slider_);  // showing a value is not a move of the user's
    slider_->setValue(adjustmentPosition(value, range_));
    readout_->setText(adjustmentText(format_, value));
}

}  // namespace varnholt
