#include "theme/model_slider.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <utility>

namespace varnholt {

ModelSlider::ModelSlider(double minimum, double maximum, int scale, const QString& accessibleName,
                         std::function<void(double)> write, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), scale_(scale) {
    setRange(static_cast<int>(std::lround(minimum * scale)), static_cast<int>(std::lround(maximum * scale)));
    setAccessibleName(accessibleName);
    setTracking(true);
    connect(this, &QSlider::valueChanged, this, [this, write = std::move(write)] { write(realValue()); });
}

double ModelSlider::realValue() const { return value() / static_cast<double>(scale_); }

void ModelSlider::setRealRange(double minimum, double maximum) {
    const QSignalBlocker quiet(this);
    setRange(static_cast<int>(std::lround(minimum * scale_)), static_cast<int>(std::lround(maximum * scale_)));
}

void ModelSlider::showValue(double value) {
    if (isSliderDown() || !std::isfinite(value)) return;
    const QSignalBlocker quiet(this);
    setValue(static_cast<int>(std::lround(std::clamp(value * scale_, double(minimum()), double(maximum())))));
}

}  // namespace varnholt
