#include "scene/orbit_pose.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace varnholt::scene {

namespace {

/// The camera's offset from the target, in the camera's own axes.
QVector3D offsetSeenFromCamera(const OrbitPose& pose) {
    return pose.camera.rotation.inverted().rotatedVector(pose.camera.translation - pose.target);
}

}  // namespace

float OrbitPose::distance() const { return (camera.translation - target).length(); }

float OrbitPose::elevation() const {
    const QVector3D back = camera.rotation.rotatedVector({0, 0, 1});  // from the target towards the camera
    const QVector3D up = camera.rotation.rotatedVector({0, 1, 0});
    return qRadiansToDegrees(std::atan2(back.y(), up.y()));
}

OrbitPose orbited(const OrbitPose& pose, const QPointF& drag) {
    const float yaw = -float(drag.x()) * kOrbitDegreesPerPoint;
    // Pitching by −rise about the camera's x axis raises its elevation by rise, whatever
    // the yaw; the rise stops at the poles.
    float rise = float(drag.y()) * kOrbitDegreesPerPoint;
    const float elevation = pose.elevation();
    rise = rise > 0 ? std::max(0.0f, std::min(rise, 90 - elevation)) : std::min(0.0f, std::max(rise, -90 - elevation));

    const QVector3D offset = offsetSeenFromCamera(pose);
    OrbitPose turned = pose;
    turned.camera.rotation = (QQuaternion::fromAxisAndAngle(0, 1, 0, yaw) * pose.camera.rotation *
                              QQuaternion::fromAxisAndAngle(1, 0, 0, -rise))
                                 .normalized();
    turned.camera.translation = pose.target + turned.camera.rotation.rotatedVector(offset);
    return turned;
}

OrbitPose dollied(const OrbitPose& pose, double steps, float minimumDistance, float maximumDistance) {
    const QVector3D offset = pose.camera.translation - pose.target;
    const float distance = offset.length();
    if (distance <= 0) return pose;
    const float wanted = distance / float(std::pow(double(kDollyFactorPerStep), steps));
    OrbitPose moved = pose;
    moved.camera.translation =
        pose.target + offset * (std::max(minimumDistance, std::min(wanted, maximumDistance)) / distance);
    return moved;
}

OrbitPose panned(const OrbitPose& pose, const QPointF& drag, float verticalFieldOfView, double viewHeight) {
    if (viewHeight <= 0) return pose;
    // The target's depth in front of the camera; its distance when it is not in front.
    const float ahead = offsetSeenFromCamera(pose).z();
    const float depth = ahead > 0 ? ahead : pose.distance();
    const float perPoint = float(2 * depth * std::tan(qDegreesToRadians(verticalFieldOfView) / 2) / viewHeight);
    // The scene follows the pointer, so the camera moves the other way: left for a drag to
    // the right, up for a drag down.
    const QVector3D shift =
        pose.camera.rotation.rotatedVector(QVector3D(-float(drag.x()) * perPoint, float(drag.y()) * perPoint, 0));
    OrbitPose moved = pose;
    moved.camera.translation += shift;
    moved.target += shift;
    return moved;
}

}  // namespace varnholt::scene
