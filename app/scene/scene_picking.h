#pragma once
// Which entity a ray from the camera hits first, on the CPU. Only enabled entities take
// part: a disabled entity, and everything beneath it, is never hit. Shapes are tested in
// each entity's own space, so the scales of the entity and its ancestors (a zoomed root)
// scale what can be hit with them.
#include <QVector3D>
#include <optional>

#include "scene/scene_camera.h"
#include "scene/scene_entity.h"

namespace varnholt::scene {

enum class PickTarget {
    collisionShapes,  ///< only the collision spheres of entities that have one
    meshes,           ///< the triangles of every model (both faces)
};

struct PickHit {
    const Entity* entity = nullptr;
    float distance = 0;  ///< along the ray, world units
    QVector3D point;     ///< world space
};

/// The nearest hit of `ray` (world space) under `root`, root included; nothing when the
/// ray hits nothing in front of its origin.
std::optional<PickHit> pick(const Entity& root, const Ray& ray, PickTarget target);

}  // namespace varnholt::scene
