#pragma once
// How a scroll over the field becomes a zoom step. A trackpad gives precise deltas in
// pixels, a wheel gives angle deltas of 120 per line; a scroll that is not mainly vertical
// (|dy| not above |dx|) is no zoom and is left to the widgets around the field.
#include <QPoint>
#include <optional>

namespace varnholt {

inline constexpr double kFieldPreciseWheelStep = 0.003;  ///< per pixel of a precise delta
inline constexpr double kFieldLineWheelStep = 0.065;     ///< per line of a wheel
inline constexpr int kFieldAngleDeltaPerLine = 120;

/// The logarithmic zoom step of a scroll with these deltas (a null `pixelDelta` means the
/// device gives none), or nothing when the scroll is not mainly vertical.
std::optional<double> fieldWheelStep(QPoint pixelDelta, QPoint angleDelta);

}  // namespace varnholt
