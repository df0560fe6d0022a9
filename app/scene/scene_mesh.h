#pragma once
// One triangle mesh of a 3D scene: positions, normals, optional texture coordinates and
// 32-bit triangle indices, checked once when it is made so a renderer or the picking
// never meets a broken one.
#include <QVector2D>
#include <QVector3D>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnholt::scene {

/// A mesh that cannot be made. what() is a finished Russian sentence naming the mesh.
class SceneMeshError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An axis-aligned box; empty when minimum > maximum on any axis.
struct Bounds {
    QVector3D minimum;
    QVector3D maximum;
};

class SceneMesh {
public:
    /// Throws SceneMeshError when there is no vertex or no triangle, when `normals` (or
    /// non-empty `uvs`) differ in count from `positions`, when the index count is not a
    /// multiple of three, when an index is not below the vertex count, or when any
    /// coordinate is not finite.
    SceneMesh(std::string name, std::vector<QVector3D> positions, std::vector<QVector3D> normals,
              std::vector<QVector2D> uvs, std::vector<std::uint32_t> indices);

    const std::string& name() const { return name_; }
    const std::vector<QVector3D>& positions() const { return positions_; }
    const std::vector<QVector3D>& normals() const { return normals_; }
    /// Empty, or one texture coordinate per vertex.
    const std::vector<QVector2D>& uvs() const { return uvs_; }
    /// Three indices per triangle.
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    /// The box around every vertex, in the mesh's own space.
    const Bounds& bounds() const { return bounds_; }

private:
    std::string name_;
    std::vector<QVector3D> positions_;
    std::vector<QVector3D> normals_;
    std::vector<QVector2D> uvs_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
};

}  // namespace varnholt::scene
