#pragma once
// Where the atlas view's camera starts for each direction: on the side the direction
// names, 3.4 framing radii from the framing centre, turned by one angle about one axis so
// that its −z axis looks at the centre. The turn is fixed per direction rather than
// computed from an up vector, which has no answer for the views from above and below.
#include <QVector3D>

#include "atlas/atlas_projection.h"
#include "scene/scene_transform.h"

namespace varnholt {

/// How many framing radii (AtlasWorkspace::extent) the camera stands from the centre.
inline constexpr float kAtlasCameraDistance = 3.4f;

/// The unit vector from the framing centre towards the camera, scene frame (y up).
QVector3D atlasViewDirection(AtlasProjection projection);

/// The camera's starting pose: at center + direction × extent × kAtlasCameraDistance.
scene::Transform atlasCameraPose(AtlasProjection projection, const QVector3D& center, float extent);

}  // namespace varnholt
