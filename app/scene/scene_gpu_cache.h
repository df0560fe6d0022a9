#pragma once
// The GPU copies of the meshes and textures a scene draws: each mesh or texture is
// uploaded once, on first use, and shared by every entity that holds the same shared
// pointer; a copy is released once its source is no longer part of the scene. Every call
// needs the OpenGL context the cache was made in to be current.
#include <QOpenGLBuffer>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>
#include <memory>
#include <unordered_map>

#include "scene/scene_entity.h"

namespace varnholt::scene {

/// A mesh on the GPU: interleaved position, normal and texture coordinate (0, 0 for a
/// mesh without them) with 32-bit indices, bound through its vertex array.
struct GpuMesh {
    QOpenGLVertexArrayObject vertexArray;
    QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
    int indexCount = 0;
};

class SceneGpuCache {
public:
    SceneGpuCache() = default;
    SceneGpuCache(const SceneGpuCache&) = delete;
    SceneGpuCache& operator=(const SceneGpuCache&) = delete;

    GpuMesh& mesh(const std::shared_ptr<const SceneMesh>& mesh);
    /// RGBA8, sRGB or linear as the texture says, with full mipmaps. Image row 0 is the top
    /// of the texture: texture coordinate v = 1 (v grows upwards, as in the meshes' files).
    /// Null for a texture without an image.
    QOpenGLTexture* texture(const std::shared_ptr<const SceneTexture>& texture);

    /// Releases the copies of every mesh and texture that `content` (disabled entities
    /// included) no longer holds; `content` null releases everything.
    void keepOnlyUsedBy(const Entity* content);

    std::size_t meshCount() const { return meshes_.size(); }
    std::size_t textureCount() const { return textures_.size(); }

private:
    // Keyed by address; the weak pointer tells a mesh that died from a new one that took
    // its address.
    struct MeshEntry {
        std::weak_ptr<const SceneMesh> source;
        std::unique_ptr<GpuMesh> gpu;
    };
    struct TextureEntry {
        std::weak_ptr<const SceneTexture> source;
        std::unique_ptr<QOpenGLTexture> gpu;
    };
    std::unordered_map<const SceneMesh*, MeshEntry> meshes_;
    std::unordered_map<const SceneTexture*, TextureEntry> textures_;
};

}  // namespace varnholt::scene
