/*
 * Converts between points of a view and world space, and builds the projection and look-at
 * rotation behind that. viewRay() goes from a view point out into the world and projectToView()
 * comes back; both rely on the same field of view, aspect and downward y, so a change of
 * convention must be made in both.
 */
#include "scene/scene_camera.h"

#include <cmath>
#include <numbers>

namespace varnholt::scene {

QMatrix4x4 PerspectiveCamera::projection(float aspect) const {
    QMatrix4x4 matrix;
    matrix.perspective(verticalFieldOfView, aspect, nearPlane, farPlane);
    return matrix;
}

QQuaternion lookAtRotation(const QVector3D& eye, const QVector3D& target, const QVector3D& up) {
    const QVector3D back = (eye - target).normalized();  // the camera's +z
    const QVector3D right = QVector3D::crossProduct(up, back).normalized();
    // `right` and `back` are perpendicular unit vectors, so this is one too; it replaces `up`,
    // which may lean towards the line of sight.
    const QVector3D cameraUp = QVector3D::crossProduct(back, right);
    return QQuaternion::fromAxes(right, cameraUp, back).normalized();
}

Ray viewRay(const QMatrix4x4& cameraWorld, const PerspectiveCamera& camera, const QSizeF& viewport,
            const QPointF& point) {
    // Half the angle, in radians: 60° gives tan 30° ≈ 0.577, the half height of the view at
    // distance 1.
    const double halfHeight = std::tan(camera.verticalFieldOfView * std::numbers::pi / 360.0);
    const double aspect = viewport.width() / viewport.height();
    const double ndcX = 2 * point.x() / viewport.width() - 1;
    // The sign flips because view y runs down: the top left point (0, 0) becomes (−1, 1).
    const double ndcY = 1 - 2 * point.y() / viewport.height();
    const QVector3D local(float(ndcX * halfHeight * aspect), float(ndcY * halfHeight), -1);
    const QVector3D origin = cameraWorld.map(QVector3D(0, 0, 0));
    const QVector3D through = cameraWorld.map(local);
    return {origin, (through - origin).normalized()};
}

QPointF projectToView(const QMatrix4x4& cameraWorld, const PerspectiveCamera& camera, const QSizeF& viewport,
                      const QVector3D& world) {
    const QMatrix4x4 viewProjection =
        camera.projection(float(viewport.width() / viewport.height())) * cameraWorld.inverted();
    const QVector3D ndc = viewProjection.map(world);  // divides by w
    return {(ndc.x() + 1) / 2 * viewport.width(), (1 - ndc.y()) / 2 * viewport.height()};
}

}  // namespace varnholt::scene
