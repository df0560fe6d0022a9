#pragma once
// What the field's scene holds beside the rig's root: a perspective camera of 36° at
// (0, 0, 0.42) m looking at the origin, the shadow-casting key light and two fill lights.
// Intensities are lux (scene_light_units.h: 1000 lux light a facing surface fully).
#include <QQuaternion>

#include "scene/scene_entity.h"

namespace varnholt {

inline constexpr char kFieldCameraName[] = "fieldCamera";
inline constexpr char kFieldKeyLightName[] = "fieldKeyLight";
inline constexpr char kFieldFillLightName[] = "fieldFillLight";
inline constexpr char kFieldRimLightName[] = "fieldRimLight";

inline constexpr float kFieldCameraFieldOfView = 36;
inline constexpr float kFieldCameraDistance = 0.42f;

/// 1030 lux turned 0.87 rad about (−0.8, −0.6, 0), casting a shadow over 1.1 m.
inline constexpr float kFieldKeyLightLux = 1030;
inline constexpr float kFieldShadowDistance = 1.1f;
inline constexpr float kFieldShadowDepthBias = 0.7f;
inline const QQuaternion kFieldKeyLightOrientation(0.906870f, -0.337128f, -0.252846f, 0);
/// 370 lux turned 2.17 rad about (−0.6, 0.8, 0).
inline constexpr float kFieldFillLightLux = 370;
inline const QQuaternion kFieldFillLightOrientation(0.466913f, -0.530582f, 0.707443f, 0);
/// 255 lux turned 1 rad about (0, −1, 0).
inline constexpr float kFieldRimLightLux = 255;
inline const QQuaternion kFieldRimLightOrientation(0.877583f, 0, -0.479426f, 0);

/// Adds the camera and the three lights to `content` once: nothing when they are there.
void addFieldSceneFixtures(scene::Entity& content);

}  // namespace varnholt
