#include "nifti_screen/slice_panel.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "nifti/nifti_volume.h"
#include "nifti_screen/slice_picture.h"
#include "platform/utf8_text.h"
#include "theme/corvasse_theme.h"
#include "theme/model_slider.h"
#include "theme/rounded_panel.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/wheel_when_focused.h"

namespace varnholt {

namespace {

constexpr int kPadding = 12;
constexpr int kSpacing = 10;
constexpr qreal kCornerRadius = 14;

QColor panelFill() { return QColor(255, 255, 255, qRound(0.04 * 255)); }

QChar axisLetter(int axis) { return QLatin1Char("IJK"[std::clamp(axis, 0, 2)]); }

}  // namespace

SliceBand::SliceBand(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kSliceBandHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SliceBand::setPicture(QImage picture, double aspect) {
    picture_ = std::move(picture);
    aspect_ = aspect;
    update();
}

QRectF SliceBand::imageBox() const { return fittedBox(QRectF(rect()), aspect_); }

void SliceBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSlice(painter, QRectF(rect()), picture_, aspect_);
}

SlicePanel::SlicePanel(std::shared_ptr<const NiftiVolume> volume, int axis, QWidget* parent)
    : QWidget(parent), volume_(std::move(volume)), axis_(std::clamp(axis, 0, 2)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    caption_ = makeLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::text(), this);
    column->addWidget(caption_);
    band_ = new SliceBand(this);
    column->addWidget(band_);
    slider_ = new ModelSlider(
        0, 1, kSliceSliderSteps, QStringLiteral("Срез по оси %1").arg(axisLetter(axis_)),
        [this](double fraction) { setFraction(fraction); }, this);
    slider_->showValue(fraction_);
    // The screen scrolls past the panels under the wheel.
    takeWheelOnlyWhenFocused(slider_);
    column->addWidget(slider_);
    plane_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption2), CorvasseTheme::muted(), this);
    column->addWidget(plane_);
    redraw();
}

SlicePanel::~SlicePanel() = default;

QSlider* SlicePanel::slider() const { return slider_; }

void SlicePanel::setVolume(std::shared_ptr<const NiftiVolume> volume) {
    volume_ = std::move(volume);
    redraw();
}

void SlicePanel::setFraction(double fraction) {
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    if (sliceIndex(fraction_, volume_->dimensions[axis_]) != index_) redraw();
}

void SlicePanel::redraw() {
    const int count = volume_->dimensions[axis_];
    index_ = sliceIndex(fraction_, count);
    caption_->setText(QStringLiteral("Ось %1 · %2/%3").arg(axisLetter(axis_)).arg(index_ + 1).arg(count));
    // About one slice per arrow key.
    slider_->setSingleStep(count > 1 ? int(std::ceil(double(kSliceSliderSteps) / (count - 1))) : kSliceSliderSteps);
    slider_->setPageStep(std::max(slider_->singleStep(), kSliceSliderSteps / 10));
    QImage picture = slicePicture(*volume_, axis_, index_);
    band_->setVisible(!picture.isNull());
    band_->setPicture(std::move(picture), sliceAspect(*volume_, axis_));
    plane_->setText(platform::utf8Text(volume_->nativePlaneDescription(axis_)));
}

void SlicePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRoundedGround(painter, QRectF(rect()), kCornerRadius, panelFill());
}

}  // namespace varnholt
