#pragma once
// The conversions of field values into scene values: field millimetres into scene metres,
// the field's sRGB colours into material colours, and the unlit orange of the doctor's
// contours.
#include <QVector3D>

#include "field/field_color.h"
#include "field/field_vector.h"
#include "scene/scene_material.h"

namespace varnholt {

/// Scene metres per field millimetre.
inline constexpr float kSceneMetresPerMillimetre = 0.001f;

/// A field point (millimetres) in scene metres.
inline QVector3D scenePoint(FieldVector millimetres) {
    return QVector3D(millimetres.x, millimetres.y, millimetres.z) * kSceneMetresPerMillimetre;
}
/// A field direction, unscaled.
inline QVector3D sceneDirection(FieldVector direction) { return {direction.x, direction.y, direction.z}; }
/// The sRGB components of a colour; its opacity is the material's business.
inline QVector3D sceneColor(const FieldColor& color) {
    return {float(color.red), float(color.green), float(color.blue)};
}

/// Unlit system orange at an opacity, as the doctor's own contours are drawn.
inline scene::UnlitMaterial systemOrangeMaterial(float opacity = 1) {
    scene::UnlitMaterial material;
    material.color = sceneColor(kSystemOrange);
    material.opacity = opacity;
    return material;
}

}  // namespace varnholt
