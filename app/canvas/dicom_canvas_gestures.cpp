/*
 * Turns drag offsets and scroll events into new view values without touching the widget. The free
 * functions compute from the values passed in and keep nothing, while DICOMScrollSteps carries the
 * axis, remainder and time between events, so one object must see a gesture's events in order.
 */
#include "canvas/dicom_canvas_gestures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnholt {

DICOMWindow draggedWindow(const DICOMWindow& start, QPointF delta) {
    const double step = std::max(start.width, 1.0) / 250;
    return {start.center - delta.y() * step, std::max(start.width + delta.x() * step, 1.0), start.sigmoid,
            start.linearExact};
}

int browseSteps(double dy) { return static_cast<int>(std::trunc(dy / 5)); }

DICOMVolumeAngles draggedAngles(DICOMVolumeAngles start, QPointF delta, QSizeF size) {
    const double yaw = start.yaw + delta.x() / size.width() * 2 * std::numbers::pi;
    const double pitch = start.pitch - delta.y() / size.height() * std::numbers::pi;
    // atan2 wraps the yaw into one turn.
    return {std::atan2(std::sin(yaw), std::cos(yaw)), std::clamp(pitch, -1.4, 1.4)};
}

std::optional<DICOMZoomChange> zoomedAbout(double factor, double zoom, QPointF pan, QPointF around, QSizeF size) {
    if (!(factor > 0) || !std::isfinite(factor)) return std::nullopt;
    const double next = std::clamp(factor * zoom, 0.1, 20.0);
    // Uses the clamped zoom, so the pan rests at the limits. Going from 1 to 2 about a point 100
    // right of centre moves a zero pan to -100.
    const double keep = 1 - next / zoom;
    const QPointF moved(pan.x() + keep * (around.x() - size.width() / 2 - pan.x()),
                        pan.y() + keep * (around.y() - size.height() / 2 - pan.y()));
    return DICOMZoomChange{next, moved};
}

DICOMScrollAction DICOMScrollSteps::take(const DICOMScrollInput& input) {
    if (!(std::abs(input.dx) + std::abs(input.dy) > 0)) return {};
    if (input.magnifier) {
        const double k = input.precise ? 0.008 : 0.1;
        return DICOMScrollMagnify{std::exp(std::clamp(input.dy * k, -0.4, 0.4))};
    }
    if (!input.precise || input.began || input.seconds - lastScroll_ > 0.25) {
        series_ = std::abs(input.dy) < std::abs(input.dx);
        remainder_ = 0;
    }
    // Set before the returns below, so dropped inertia still prolongs the gesture.
    lastScroll_ = input.seconds;
    if (series_ && input.momentum) return {};
    const double delta = series_ ? input.dx : input.dy;
    if (delta == 0) return {};
    int steps = 0;
    if (input.precise) {
        // Two events of -8 leave 8, then reach 16: one slice, carrying 4.
        const double r = remainder_ - delta;
        const double unit = series_ ? 60 : 12;
        steps = static_cast<int>(std::trunc(r / unit));
        remainder_ = r - unit * steps;
        if (steps == 0) return {};
    } else {
        steps = delta > 0 ? -1 : 1;
    }
    // One event moves at most one series.
    if (series_) return DICOMScrollSeries{steps >= 1 ? 1 : -1};
    return DICOMScrollSlices{steps};
}

}  // namespace varnholt
