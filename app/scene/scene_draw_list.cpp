/*
 * Flattens an entity tree into the lists one frame draws. A single depth-first walk carries the
 * world matrix down, so no entity recomputes its ancestors' transforms; gatherFrame() collects
 * everything on the way, while findCameraEntity() stops the same walk at the first camera. Both
 * start from the parent's world matrix, so `content` may be a subtree of a larger scene.
 */
#include "scene/scene_draw_list.h"

#include <algorithm>
#include <functional>

namespace varnholt::scene {

namespace {

/// Calls `visit` with every enabled entity under `entity` (included) and its world matrix,
/// depth first in child order; `visit` returns false to stop.
bool walkEnabled(const Entity& entity, const QMatrix4x4& parentWorld,
                 const std::function<bool(const Entity&, const QMatrix4x4&)>& visit) {
    // True means carry on: a disabled branch is skipped but its siblings are still visited,
    // whereas false ends the whole walk.
    if (!entity.isEnabled()) return true;
    const QMatrix4x4 world = parentWorld * entity.transform().matrix();
    if (!visit(entity, world)) return false;
    for (const std::unique_ptr<Entity>& child : entity.children())
        if (!walkEnabled(*child, world, visit)) return false;
    return true;
}

QMatrix4x4 parentWorldOf(const Entity& content) {
    return content.parent() ? content.parent()->worldMatrix() : QMatrix4x4();
}

// walkEnabled() tests `content` and what lies beneath it, so a disabled ancestor has to be caught
// separately.
bool isEnabledAbove(const Entity& content) { return !content.parent() || content.parent()->isEnabledInHierarchy(); }

/// How far in front of the camera the centre of an item's bounds lies.
float viewDepth(const DrawItem& item, const QMatrix4x4& view) {
    const Bounds bounds = item.model->mesh->bounds();
    const QVector3D centre = (bounds.minimum + bounds.maximum) / 2;
    // The camera looks along −z, so a centre at view z = −5 has depth 5; one behind the camera has
    // a negative depth.
    return -view.map(item.world.map(centre)).z();
}

}  // namespace

SceneFrame gatherFrame(const Entity& content) {
    SceneFrame frame;
    if (!isEnabledAbove(content)) return frame;
    walkEnabled(content, parentWorldOf(content), [&frame](const Entity& entity, const QMatrix4x4& world) {
        if (entity.camera() && !frame.camera) frame.camera = PlacedCamera{*entity.camera(), world};
        // Every kind of light gets both a position and a direction. mapVector() leaves out the
        // translation, and normalising removes the entity's scale.
        if (entity.light())
            frame.lights.push_back(PlacedLight{*entity.light(), world.map(QVector3D(0, 0, 0)),
                                               world.mapVector(QVector3D(0, 0, -1)).normalized()});
        if (entity.model() && entity.model()->mesh) {
            // The item points into the entity, so a frame must not outlive the tree or a change of
            // this entity's model. The mesh test above is what lets viewDepth() dereference the
            // mesh.
            const DrawItem item{&entity, &*entity.model(), world};
            (isTransparent(entity.model()->material) ? frame.transparent : frame.opaque).push_back(item);
        }
        return true;
    });
    if (frame.camera) {
        const QMatrix4x4 view = frame.camera->world.inverted();
        // Larger depths come first; stable, so items at equal depth keep their tree order from
        // frame to frame. Without a camera the list stays in tree order.
        std::stable_sort(
            frame.transparent.begin(), frame.transparent.end(),
            [&view](const DrawItem& a, const DrawItem& b) { return viewDepth(a, view) > viewDepth(b, view); });
    }
    return frame;
}

std::optional<PlacedCamera> findCamera(const Entity& content) {
    const Entity* entity = findCameraEntity(content);
    if (!entity) return std::nullopt;
    return PlacedCamera{*entity->camera(), entity->worldMatrix()};
}

const Entity* findCameraEntity(const Entity& content) {
    const Entity* found = nullptr;
    if (!isEnabledAbove(content)) return found;
    walkEnabled(content, parentWorldOf(content), [&found](const Entity& entity, const QMatrix4x4&) {
        if (!entity.camera()) return true;
        found = &entity;
        return false;
    });
    return found;
}

Entity* findCameraEntity(Entity& content) {
    // The cast to const selects the other overload; without it this function would call itself for
    // ever. Casting back is sound because `content` came in mutable.
    return const_cast<Entity*>(findCameraEntity(static_cast<const Entity&>(content)));
}

Bounds worldBounds(const Bounds& local, const QMatrix4x4& world) {
    // Corner 0 replaces this empty box; growing from it instead would pull in space around the
    // origin.
    Bounds result{{1, 1, 1}, {-1, -1, -1}};
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 choose the maximum of x, y and z: corner 5 is maximum x, minimum y,
        // maximum z. All eight are mapped because a rotation can make any of them the extreme one.
        const QVector3D point = world.map(QVector3D(corner & 1 ? local.maximum.x() : local.minimum.x(),
                                                    corner & 2 ? local.maximum.y() : local.minimum.y(),
                                                    corner & 4 ? local.maximum.z() : local.minimum.z()));
        if (corner == 0) {
            result = {point, point};
            continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
            result.minimum[axis] = std::min(result.minimum[axis], point[axis]);
            result.maximum[axis] = std::max(result.maximum[axis], point[axis]);
        }
    }
    return result;
}

}  // namespace varnholt::scene
