#pragma once
// A perspective camera. It looks along its entity's −z axis with +y up.
#include <QMatrix4x4>
#include <QPointF>
#include <QQuaternion>
#include <QSizeF>
#include <QVector3D>

namespace varnholt::scene {

struct PerspectiveCamera {
    float verticalFieldOfView = 60;  ///< degrees, top to bottom of the view
    float nearPlane = 0.01f;
    float farPlane = 100;

    /// The projection matrix for a view of `aspect` = width / height.
    QMatrix4x4 projection(float aspect) const;
};

/// A ray in world space; `direction` has unit length.
struct Ray {
    QVector3D origin;
    QVector3D direction;
};

/// The rotation that turns a camera at `eye` to look at `target`, with `up` (world
/// space) pointing up in the view. `up` must not be parallel to the line of sight.
QQuaternion lookAtRotation(const QVector3D& eye, const QVector3D& target, const QVector3D& up);

/// The ray from a camera with world transform `cameraWorld` through the point `point` of
/// a view of `viewport` size (origin top left, y down).
Ray viewRay(const QMatrix4x4& cameraWorld, const PerspectiveCamera& camera, const QSizeF& viewport,
            const QPointF& point);

/// Where the world point `world` falls in that view (origin top left, y down).
QPointF projectToView(const QMatrix4x4& cameraWorld, const PerspectiveCamera& camera, const QSizeF& viewport,
                      const QVector3D& world);

}  // namespace varnholt::scene
