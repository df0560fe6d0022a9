/*
 * Checks mesh data once, at construction, and computes its bounding box. The constructor moves the
 * arrays in, runs the checks and throws through refuse() at the first that fails, so no half-valid
 * mesh ever exists. The bounds come last because they rely on those checks.
 */
#include "scene/scene_mesh.h"

#include <cmath>

namespace varnholt::scene {

namespace {

bool isFinite(const QVector3D& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool isFinite(const QVector2D& v) { return std::isfinite(v.x()) && std::isfinite(v.y()); }

template <class Vector>
bool allFinite(const std::vector<Vector>& values) {
    for (const Vector& value : values)
        if (!isFinite(value)) return false;
    return true;
}

// Marked noreturn because it always throws; `reason` is a fragment placed before the full stop.
[[noreturn]] void refuse(const std::string& name, const char* reason) {
    throw SceneMeshError("Не удалось создать трёхмерную модель «" + name + "»: " + reason + ".");
}

}  // namespace

SceneMesh::SceneMesh(std::string name, std::vector<QVector3D> positions, std::vector<QVector3D> normals,
                     std::vector<QVector2D> uvs, std::vector<std::uint32_t> indices)
    : name_(std::move(name)),
      positions_(std::move(positions)),
      normals_(std::move(normals)),
      uvs_(std::move(uvs)),
      indices_(std::move(indices)) {
    // The checks read the members, since the parameters have already been moved from.
    if (positions_.empty()) refuse(name_, "нет вершин");
    if (indices_.empty()) refuse(name_, "нет треугольников");
    if (normals_.size() != positions_.size()) refuse(name_, "число нормалей не равно числу вершин");
    if (!uvs_.empty() && uvs_.size() != positions_.size())
        refuse(name_, "число текстурных координат не равно числу вершин");
    if (indices_.size() % 3 != 0) refuse(name_, "число индексов не кратно трём");
    // The largest valid index is the vertex count minus one: with 4 vertices, 4 is refused.
    for (const std::uint32_t index : indices_)
        if (index >= positions_.size()) refuse(name_, "индекс вершины вне массива");
    // NaN fails every comparison, so std::min and std::max below would not reveal it.
    if (!allFinite(positions_) || !allFinite(normals_) || !allFinite(uvs_)) refuse(name_, "нечисловая координата");

    // Starts from a real vertex, which the emptiness check guarantees, so a mesh far from the
    // origin gets a tight box; a flat mesh has zero extent on one axis.
    bounds_ = {positions_.front(), positions_.front()};
    for (const QVector3D& p : positions_) {
        bounds_.minimum = QVector3D(std::min(bounds_.minimum.x(), p.x()), std::min(bounds_.minimum.y(), p.y()),
                                    std::min(bounds_.minimum.z(), p.z()));
        bounds_.maximum = QVector3D(std::max(bounds_.maximum.x(), p.x()), std::max(bounds_.maximum.y(), p.y()),
                                    std::max(bounds_.maximum.z(), p.z()));
    }
}

}  // namespace varnholt::scene
