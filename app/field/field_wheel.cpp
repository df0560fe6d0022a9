#include "field/field_wheel.h"

#include <cstdlib>

namespace varnholt {

std::optional<double> fieldWheelStep(QPoint pixelDelta, QPoint angleDelta) {
    const bool precise = !pixelDelta.isNull();
    const QPoint delta = precise ? pixelDelta : angleDelta;
    if (std::abs(delta.y()) <= std::abs(delta.x())) return std::nullopt;
    if (precise) return delta.y() * kFieldPreciseWheelStep;
    return double(delta.y()) / kFieldAngleDeltaPerLine * kFieldLineWheelStep;
}

}  // namespace varnholt
