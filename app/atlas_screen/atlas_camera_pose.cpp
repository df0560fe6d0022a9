#include "atlas_screen/atlas_camera_pose.h"

#include <QQuaternion>

namespace varnholt {

namespace {

struct Pose {
    QVector3D direction;
    QVector3D axis;  ///< of the one turn
    float degrees = 0;
};

Pose pose(AtlasProjection projection) {
    switch (projection) {
        case AtlasProjection::posterior:
            return {{0, 0, -1}, {0, 1, 0}, 180};
        case AtlasProjection::anterior:
            return {{0, 0, 1}, {0, 1, 0}, 0};
        case AtlasProjection::right:
            return {{1, 0, 0}, {0, 1, 0}, 90};
        case AtlasProjection::left:
            return {{-1, 0, 0}, {0, 1, 0}, -90};
        case AtlasProjection::superior:
            return {{0, 1, 0}, {1, 0, 0}, -90};
        case AtlasProjection::inferior:
            return {{0, -1, 0}, {1, 0, 0}, 90};
    }
    return {{0, 0, -1}, {0, 1, 0}, 180};
}

}  // namespace

QVector3D atlasViewDirection(AtlasProjection projection) { return pose(projection).direction; }

scene::Transform atlasCameraPose(AtlasProjection projection, const QVector3D& center, float extent) {
    const Pose chosen = pose(projection);
    scene::Transform camera;
    camera.translation = center + chosen.direction * (extent * kAtlasCameraDistance);
    camera.rotation = QQuaternion::fromAxisAndAngle(chosen.axis, chosen.degrees);
    return camera;
}

}  // namespace varnholt
