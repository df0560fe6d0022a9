#pragma once
// A camera that orbits a target, and where each pointer gesture puts it. The camera's
// pose is its entity's local transform and the target lies in the same space, its
// parent's; the camera's offset from the target, seen from the camera, stays what it was,
// so a camera that looked at the target still does after every turn. Turns use no up
// vector: yaw turns about the world's y axis through the target, pitch about the camera's
// own x axis, and the camera's elevation stays within ±90°, so a camera straight above
// the target (rotated −90° about x) turns on without flipping.
#include <QPointF>
#include <QVector3D>

#include "scene/scene_transform.h"

namespace varnholt::scene {

/// How far a drag of one point turns the camera, in degrees.
inline constexpr float kOrbitDegreesPerPoint = 0.5f;
/// How much nearer one wheel notch brings the camera: the distance divides by this.
inline constexpr float kDollyFactorPerStep = 1.1f;

struct OrbitPose {
    Transform camera;
    QVector3D target;

    /// From the camera's position to the target.
    float distance() const;
    /// The camera's height above the target's horizontal plane as an angle, degrees:
    /// 90 straight above it, −90 straight below, beyond ±90 when turned over.
    float elevation() const;

    friend bool operator==(const OrbitPose&, const OrbitPose&) = default;
};

/// After a drag of `drag` points (x to the right, y down) that turns the scene as if held:
/// a drag to the right takes the camera round to the left, a drag down takes it up, at
/// kOrbitDegreesPerPoint. The pitch stops at ±90° of elevation (a camera already beyond
/// turns back only).
OrbitPose orbited(const OrbitPose& pose, const QPointF& drag);

/// After `steps` wheel notches (positive: towards the target, fractions for fine wheels):
/// the camera moves along its line to the target, its distance divided by
/// kDollyFactorPerStep per notch and held within [minimumDistance, maximumDistance]. A
/// camera at the target stays there.
OrbitPose dollied(const OrbitPose& pose, double steps, float minimumDistance, float maximumDistance);

/// After a drag of `drag` points that slides the scene across a view `viewHeight` points
/// high, seen through a camera of `verticalFieldOfView` degrees: camera and target move
/// together in the view plane so that what lies at the target's distance follows the
/// pointer.
OrbitPose panned(const OrbitPose& pose, const QPointF& drag, float verticalFieldOfView, double viewHeight);

}  // namespace varnholt::scene
