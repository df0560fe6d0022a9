#pragma once
// Places the stage's rig for its current state: the root turned by the view's rotation,
// scaled so that the reference radius spans the field's half-width in the scene at zoom 1,
// and shifted so that the focus point stays at the scene's origin (in the atlas display a
// point 18 mm below and 17 mm behind the centre, else the centre itself); the probe shown
// with the chosen instrument only in the probe action; the whole field enabled only while
// the result on screen is the one the settings ask for.
namespace varnholt {

class FieldStage;

/// Metres of the scene that the reference radius spans at zoom 1.
inline constexpr float kFieldHalfWidth = 0.106f;
/// The reference radius of the atlas display, mm.
inline constexpr double kFieldAtlasReferenceRadius = 125;

void updateFieldRig(FieldStage& stage);

}  // namespace varnholt
