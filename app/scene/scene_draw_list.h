#pragma once
// What one frame of a scene draws, gathered from its entities without touching OpenGL:
// the camera, the lights and the models, the models in the order they are drawn. Only
// enabled entities count: a disabled entity and everything beneath it are left out.
#include <QMatrix4x4>
#include <QVector3D>
#include <optional>
#include <vector>

#include "scene/scene_entity.h"

namespace varnholt::scene {

struct PlacedCamera {
    PerspectiveCamera camera;
    QMatrix4x4 world;
};

struct PlacedLight {
    SceneLight light;
    QVector3D position;   ///< world space; where an omni light shines from
    QVector3D direction;  ///< world space, unit length; where a directional light shines to
};

struct DrawItem {
    const Entity* entity = nullptr;
    const Model* model = nullptr;
    QMatrix4x4 world;
};

struct SceneFrame {
    /// The first enabled entity with a camera, depth first in child order.
    std::optional<PlacedCamera> camera;
    std::vector<PlacedLight> lights;
    /// The models drawn first, with depth writes, in tree order.
    std::vector<DrawItem> opaque;
    /// The models that blend (isTransparent()), back to front as seen from the camera, so
    /// that each blends over what lies behind it whatever the order of the tree.
    std::vector<DrawItem> transparent;
};

/// The frame of `content` (content included).
SceneFrame gatherFrame(const Entity& content);

/// The camera gatherFrame() would find, without gathering the rest.
std::optional<PlacedCamera> findCamera(const Entity& content);
/// The entity that carries that camera; null without one.
const Entity* findCameraEntity(const Entity& content);
Entity* findCameraEntity(Entity& content);

/// The box around a mesh's bounds placed by `world`, in world space.
Bounds worldBounds(const Bounds& local, const QMatrix4x4& world);

}  // namespace varnholt::scene
