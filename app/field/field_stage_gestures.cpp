/*
 * Turns pointer input into changes of an edit's view and settings. Drags arrive as running totals
 * and are cut into steps against the last translation kept in the view; the chosen action decides
 * whether a step turns the field, moves the probe or shifts the cut. Pinches scale from a zoom
 * remembered at their start, while wheel steps build on the current one. Both kinds of state last
 * until the matching end call clears them.
 */
#include "field/field_stage_gestures.h"

#include <algorithm>
#include <cmath>

#include "field/field_stage_modes.h"

namespace varnholt {

namespace {

/// The probe's travel across the smaller side of the view at zoom 1: 2.5 radii, and 2.5 ×
/// the radius the atlas is shown at in the atlas scope.
constexpr double kProbeTravelFactor = 2.5;
constexpr double kAtlasProbeTravel = kProbeTravelFactor * kFieldAtlasDisplayRadius;

bool finite(FieldQuaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool finite(FieldVector v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void turn(FieldViewState& view, float dx, float dy) {
    const FieldQuaternion aboutY = FieldQuaternion::rotation(kFieldTurnPerPoint * dx, {0, 1, 0});
    const FieldQuaternion aboutX = FieldQuaternion::rotation(kFieldTurnPerPoint * dy, {1, 0, 0});
    // The new turns stand on the left, so they act after the present rotation, about the axes of
    // the view and not of the turned field. A drag of 100 points turns by 1.1 rad.
    const FieldQuaternion product = aboutX * aboutY * view.rotation;
    // A product of zero length (or one broken by a non-number) has no orientation left.
    const float length = std::sqrt(product.lengthSquared());
    view.rotation =
        length > 0 && std::isfinite(length) && finite(product) ? product.normalized() : FieldQuaternion::identity();
}

void moveProbe(FieldStageEdit& edit, float dx, float dy, QSizeF size) {
    const FieldSettings& settings = edit.settings;
    FieldViewState& view = edit.view;
    const double travel = settings.scope == FieldMode::atlas ? kAtlasProbeTravel : kProbeTravelFactor * settings.radius;
    // At radius 40, zoom 2 and a smaller side of 500 points, one point moves the probe 2.5 * 40 /
    // 2 / 500 = 0.1. The floor of 1 avoids a division by zero in an empty view.
    const auto perPoint = static_cast<float>(travel / view.zoom) /
                          static_cast<float>(std::max(std::min(size.width(), size.height()), 1.0));
    // Screen y grows downwards, hence the minus. The inverse rotation takes the step from view
    // axes into the field's own, so the probe follows the pointer however the field is turned.
    const FieldVector step = view.rotation.inverse().rotate({dx, -dy, 0}) * perPoint;
    const FieldVector moved = view.cursor + step;
    if (!finite(moved)) return;
    const auto bound = static_cast<float>(fieldRangeRadius(settings));
    view.cursor = {std::clamp(moved.x, -bound, bound), std::clamp(moved.y, -bound, bound),
                   std::clamp(moved.z, -bound, bound)};
}

void moveCut(FieldSettings& settings, float dy) {
    const double bound = fieldRangeRadius(settings);
    const double depth = std::clamp(settings.depth + kFieldCutPerPoint * dy, -bound, bound);
    // std::clamp hands a NaN back unchanged, so it needs its own case.
    settings.depth = std::isnan(depth) ? -bound : depth;
}

}  // namespace

double clampedFieldZoom(double zoom, double current) {
    if (std::isnan(zoom)) return current;
    return std::clamp(zoom, kFieldMinimumZoom, kFieldMaximumZoom);
}

void dragTo(FieldStageEdit& edit, QPointF translation, QSizeF size) {
    FieldViewState& view = edit.view;
    const auto dx = static_cast<float>(translation.x() - view.lastTranslation.x());
    const auto dy = static_cast<float>(translation.y() - view.lastTranslation.y());
    // Stored before the action runs, so a step the probe rejects is dropped and not added to the
    // next one.
    view.lastTranslation = translation;
    switch (view.action) {
        case FieldAction::rotate:
            turn(view, dx, dy);
            break;
        case FieldAction::probe:
            moveProbe(edit, dx, dy, size);
            break;
        case FieldAction::cut:
            moveCut(edit.settings, dy);
            break;
    }
}

void endDrag(FieldStageEdit& edit) { edit.view.lastTranslation = {}; }

void magnify(FieldViewState& view, double magnification) {
    // Taken once per pinch: from 1.2, a magnification of 1.5 gives 1.8 however many events led
    // there.
    if (!view.zoomOrigin) view.zoomOrigin = view.zoom;
    view.zoom = clampedFieldZoom(*view.zoomOrigin * magnification, view.zoom);
}

void endMagnify(FieldViewState& view) { view.zoomOrigin.reset(); }

// The exponential makes steps add up: s followed by -s restores the zoom, unless a limit cut it
// off in between.
void wheel(FieldViewState& view, double step) { view.zoom = clampedFieldZoom(view.zoom * std::exp(step), view.zoom); }

}  // namespace varnholt
