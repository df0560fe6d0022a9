#pragma once
// What the scene's gestures do to the field stage's state: a drag turns the field, moves
// the probe or the cut by the action; a pinch and the wheel zoom within 0.45 … 3.
#include <QPointF>
#include <QSizeF>

#include "field/field_stage_state.h"

namespace varnholt {

/// Radians of turn per point of drag.
inline constexpr float kFieldTurnPerPoint = 0.011f;
/// Millimetres of cut depth per point of vertical drag (upwards is positive depth).
inline constexpr double kFieldCutPerPoint = -0.22;

/// The zoom within 0.45 … 3; a value that is not a number keeps `current`.
double clampedFieldZoom(double zoom, double current);

/// A drag that reached `translation` (points, y growing downwards) in a view of `size`;
/// the step since the last call turns the field (rotate), moves the probe within the cube
/// of ±the range radius (probe) or moves the section depth within ±the range radius, a
/// result that is not a number giving −R (cut).
void dragTo(FieldStageEdit& edit, QPointF translation, QSizeF size);
/// The drag ended: the next one starts from zero.
void endDrag(FieldStageEdit& edit);
/// A pinch reached `magnification` relative to the zoom at its start.
void magnify(FieldViewState& view, double magnification);
void endMagnify(FieldViewState& view);
/// One wheel step s: the zoom times e^s.
void wheel(FieldViewState& view, double step);

}  // namespace varnholt
