#pragma once
// The local transform of an entity: scale, then rotation, then translation.
#include <QMatrix4x4>
#include <QQuaternion>
#include <QVector3D>

namespace varnholt::scene {

struct Transform {
    QVector3D translation{0, 0, 0};
    QQuaternion rotation;  ///< unit length; the identity by default
    QVector3D scale{1, 1, 1};

    /// translation · rotation · scale, applied to column vectors.
    QMatrix4x4 matrix() const;

    friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace varnholt::scene
