/*
 * Keeps the links of the entity tree and answers questions by following them. Ownership runs down
 * through `children_`, while `parent_` is a plain pointer back up that addChild() and
 * removeChild() keep in step. World matrices and the enabled state are worked out on each call by
 * climbing to the root, so nothing has to be invalidated when an ancestor changes.
 */
#include "scene/scene_entity.h"

#include <algorithm>

namespace varnholt::scene {

Entity::Entity(std::string name) : name_(std::move(name)) {}

bool Entity::isEnabledInHierarchy() const {
    for (const Entity* entity = this; entity; entity = entity->parent_)
        if (!entity->enabled_) return false;
    return true;
}

QMatrix4x4 Entity::worldMatrix() const {
    const QMatrix4x4 local = transform_.matrix();
    // Recurses to the root, so the cost grows with the depth; the parent's matrix stands on the
    // left because the local transform applies first.
    return parent_ ? parent_->worldMatrix() * local : local;
}

Entity& Entity::addChild(std::unique_ptr<Entity> child) {
    // `child` must not be null.
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

std::unique_ptr<Entity> Entity::removeChild(const Entity& child) {
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [&](const std::unique_ptr<Entity>& owned) { return owned.get() == &child; });
    if (found == children_.end()) return nullptr;
    // Ownership is taken out before the erase, which would otherwise destroy the entity along with
    // its slot.
    std::unique_ptr<Entity> removed = std::move(*found);
    children_.erase(found);
    removed->parent_ = nullptr;
    return removed;
}

void Entity::removeAllChildren() { children_.clear(); }

std::size_t Entity::childrenWithGeometry() const {
    // Counts a model even if its mesh is null, and does not look at grandchildren.
    return std::size_t(std::count_if(children_.begin(), children_.end(),
                                     [](const std::unique_ptr<Entity>& child) { return child->model_.has_value(); }));
}

Entity* Entity::find(std::string_view name) {
    if (name_ == name) return this;
    for (const std::unique_ptr<Entity>& child : children_)
        if (Entity* found = child->find(name)) return found;
    return nullptr;
}

const Entity* Entity::find(std::string_view name) const { return const_cast<Entity*>(this)->find(name); }

void Entity::walk(const std::function<void(Entity&)>& action) {
    action(*this);
    for (const std::unique_ptr<Entity>& child : children_) child->walk(action);
}

void Entity::walk(const std::function<void(const Entity&)>& action) const {
    action(*this);
    // unique_ptr does not pass constness on to the child, so the cast is needed to select this
    // overload.
    for (const std::unique_ptr<Entity>& child : children_) static_cast<const Entity&>(*child).walk(action);
}

}  // namespace varnholt::scene
