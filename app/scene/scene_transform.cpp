#include "scene/scene_transform.h"

namespace varnholt::scene {

QMatrix4x4 Transform::matrix() const {
    QMatrix4x4 result;
    result.translate(translation);
    result.rotate(rotation);
    result.scale(scale);
    return result;
}

}  // namespace varnholt::scene
