#include "theme/fraction_bar.h"

#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace varnholt {

namespace {

/// Fine enough that a step is less than a pixel of any bar.
constexpr int kSteps = 1000;

}  // namespace

QProgressBar* makeFractionBar(int width, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, kSteps);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFixedWidth(width);
    return bar;
}

void showFraction(QProgressBar* bar, double fraction) {
    bar->setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * kSteps)));
}

}  // namespace varnholt
