#pragma once
// One node of a retained scene graph: a name, an enabled flag, a local transform,
// children it owns, and optionally a model (mesh and material), a light, a camera and a
// collision sphere. A disabled entity hides itself and everything beneath it.
#include <QMatrix4x4>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene/scene_camera.h"
#include "scene/scene_light.h"
#include "scene/scene_material.h"
#include "scene/scene_mesh.h"
#include "scene/scene_transform.h"

namespace varnholt::scene {

/// A mesh with the one material it is drawn with.
struct Model {
    std::shared_ptr<const SceneMesh> mesh;
    SceneMaterial material;
};

/// A sphere around the entity's origin, in its local space, that a tap can hit.
struct CollisionSphere {
    float radius = 0;
};

class Entity {
public:
    explicit Entity(std::string name = {});
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    /// Enabled itself and every ancestor enabled.
    bool isEnabledInHierarchy() const;

    const Transform& transform() const { return transform_; }
    Transform& transform() { return transform_; }
    void setTransform(const Transform& transform) { transform_ = transform; }
    /// The parent's world matrix times the local one.
    QMatrix4x4 worldMatrix() const;

    const std::optional<Model>& model() const { return model_; }
    void setModel(std::optional<Model> model) { model_ = std::move(model); }
    const std::optional<SceneLight>& light() const { return light_; }
    void setLight(std::optional<SceneLight> light) { light_ = std::move(light); }
    const std::optional<PerspectiveCamera>& camera() const { return camera_; }
    void setCamera(std::optional<PerspectiveCamera> camera) { camera_ = camera; }
    const std::optional<CollisionSphere>& collision() const { return collision_; }
    void setCollision(std::optional<CollisionSphere> collision) { collision_ = collision; }

    Entity* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Entity>>& children() const { return children_; }
    /// Appends `child` as the last child and returns it.
    Entity& addChild(std::unique_ptr<Entity> child);
    /// Removes and returns the child `child`; nothing when it is not a child of this one.
    std::unique_ptr<Entity> removeChild(const Entity& child);
    void removeAllChildren();

    /// The number of direct children that carry a model.
    std::size_t childrenWithGeometry() const;
    /// This entity or the first descendant, depth first in child order, named `name`.
    Entity* find(std::string_view name);
    const Entity* find(std::string_view name) const;

    /// Calls `action` on this entity and then, depth first in child order, on every
    /// descendant. `action` must not add or remove children of the entities it visits.
    void walk(const std::function<void(Entity&)>& action);
    void walk(const std::function<void(const Entity&)>& action) const;

private:
    std::string name_;
    bool enabled_ = true;
    Transform transform_;
    std::optional<Model> model_;
    std::optional<SceneLight> light_;
    std::optional<PerspectiveCamera> camera_;
    std::optional<CollisionSphere> collision_;
    Entity* parent_ = nullptr;
    std::vector<std::unique_ptr<Entity>> children_;
};

}  // namespace varnholt::scene
