#include "scene/scene_picking.h"

#include <cmath>
#include <limits>

namespace varnholt::scene {

namespace {

constexpr float kParallelEpsilon = 1e-12f;

/// The ray in an entity's local space; the parameter t means the same point in both.
struct LocalRay {
    QVector3D origin;
    QVector3D direction;
};

std::optional<float> hitSphere(const LocalRay& ray, float radius) {
    const float a = QVector3D::dotProduct(ray.direction, ray.direction);
    const float b = 2 * QVector3D::dotProduct(ray.origin, ray.direction);
    const float c = QVector3D::dotProduct(ray.origin, ray.origin) - radius * radius;
    const float discriminant = b * b - 4 * a * c;
    if (a <= 0 || discriminant < 0) return std::nullopt;
    const float root = std::sqrt(discriminant);
    const float nearT = (-b - root) / (2 * a);
    const float farT = (-b + root) / (2 * a);
    if (nearT >= 0) return nearT;
    if (farT >= 0) return 0.0f;  // the ray starts inside the sphere
    return std::nullopt;
}

bool hitsBox(const LocalRay& ray, const Bounds& box, float limit) {
    float enter = 0;
    float leave = limit;
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin[axis];
        const float direction = ray.direction[axis];
        if (std::fabs(direction) < kParallelEpsilon) {
            if (origin < box.minimum[axis] || origin > box.maximum[axis]) return false;
            continue;
        }
        float t0 = (box.minimum[axis] - origin) / direction;
        float t1 = (box.maximum[axis] - origin) / direction;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// Möller–Trumbore, both faces.
std::optional<float> hitTriangle(const LocalRay& ray, const QVector3D& a, const QVector3D& b, const QVector3D& c) {
    const QVector3D edge1 = b - a;
    const QVector3D edge2 = c - a;
    const QVector3D p = QVector3D::crossProduct(ray.direction, edge2);
    const float determinant = QVector3D::dotProduct(edge1, p);
    if (std::fabs(determinant) < kParallelEpsilon) return std::nullopt;
    const float inverse = 1 / determinant;
    const QVector3D s = ray.origin - a;
    const float u = QVector3D::dotProduct(s, p) * inverse;
    if (u < 0 || u > 1) return std::nullopt;
    const QVector3D q = QVector3D::crossProduct(s, edge1);
    const float v = QVector3D::dotProduct(ray.direction, q) * inverse;
    if (v < 0 || u + v > 1) return std::nullopt;
    const float t = QVector3D::dotProduct(edge2, q) * inverse;
    if (t < 0) return std::nullopt;
    return t;
}

std::optional<float> hitMesh(const LocalRay& ray, const SceneMesh& mesh, float limit) {
    if (!hitsBox(ray, mesh.bounds(), limit)) return std::nullopt;
    std::optional<float> nearest;
    const auto& positions = mesh.positions();
    const auto& indices = mesh.indices();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const auto t = hitTriangle(ray, positions[indices[i]], positions[indices[i + 1]], positions[indices[i + 2]]);
        if (t && *t <= limit && (!nearest || *t < *nearest)) nearest = t;
    }
    return nearest;
}

void visit(const Entity& entity, const QMatrix4x4& parentWorld, const Ray& ray, PickTarget target,
           std::optional<PickHit>& best) {
    if (!entity.isEnabled()) return;
    const QMatrix4x4 world = parentWorld * entity.transform().matrix();
    bool invertible = false;
    const QMatrix4x4 inverse = world.inverted(&invertible);
    if (invertible) {
        const LocalRay local{inverse.map(ray.origin), inverse.mapVector(ray.direction)};
        const float limit = best ? best->distance : std::numeric_limits<float>::max();
        std::optional<float> t;
        if (target == PickTarget::collisionShapes && entity.collision())
            t = hitSphere(local, entity.collision()->radius);
        else if (target == PickTarget::meshes && entity.model() && entity.model()->mesh)
            t = hitMesh(local, *entity.model()->mesh, limit);
        if (t && *t <= limit && (!best || *t < best->distance))
            best = PickHit{&entity, *t, ray.origin + ray.direction * *t};
    }
    for (const std::unique_ptr<Entity>& child : entity.children()) visit(*child, world, ray, target, best);
}

}  // namespace

std::optional<PickHit> pick(const Entity& root, const Ray& ray, PickTarget target) {
    if (!root.isEnabledInHierarchy()) return std::nullopt;
    std::optional<PickHit> best;
    const QMatrix4x4 parentWorld = root.parent() ? root.parent()->worldMatrix() : QMatrix4x4();
    visit(root, parentWorld, ray, target, best);
    return best;
}

}  // namespace varnholt::scene
