/*
 * Uploads meshes and textures on first request and hands out the stored copy afterwards. Entries
 * are found by the source's address and checked through a weak pointer, so the cache never keeps a
 * source alive. mesh() and texture() fill the maps while drawing asks for them; keepOnlyUsedBy()
 * walks the entity tree and erases what it no longer refers to, which destroys the GPU objects and
 * so needs the context as much as an upload does.
 */
#include "scene/scene_gpu_cache.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <unordered_set>
#include <vector>

#include "scene/scene_shaders.h"

namespace varnholt::scene {

namespace {

constexpr int kFloatsPerVertex = 8;  // position, normal, texture coordinate

std::unique_ptr<GpuMesh> upload(const SceneMesh& mesh) {
    const auto& positions = mesh.positions();
    const auto& normals = mesh.normals();
    const auto& uvs = mesh.uvs();
    std::vector<float> interleaved;
    interleaved.reserve(positions.size() * kFloatsPerVertex);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // SceneMesh guarantees as many normals as positions, and either no texture coordinates or
        // just as many, so `i` is in range for each array.
        const QVector2D uv = uvs.empty() ? QVector2D() : uvs[i];
        interleaved.insert(interleaved.end(), {positions[i].x(), positions[i].y(), positions[i].z(), normals[i].x(),
                                               normals[i].y(), normals[i].z(), uv.x(), uv.y()});
    }

    auto gpu = std::make_unique<GpuMesh>();
    gpu->vertexArray.create();
    // Must be bound before the index buffer and the attributes are set up, since it records both;
    // it is released when the function returns.
    const QOpenGLVertexArrayObject::Binder bound(&gpu->vertexArray);
    gpu->vertices.create();
    gpu->vertices.bind();
    gpu->vertices.allocate(interleaved.data(), int(interleaved.size() * sizeof(float)));
    gpu->indices.create();
    gpu->indices.bind();  // recorded in the vertex array
    gpu->indices.allocate(mesh.indices().data(), int(mesh.indices().size() * sizeof(std::uint32_t)));
    gpu->indexCount = int(mesh.indices().size());

    QOpenGLExtraFunctions& gl = *QOpenGLContext::currentContext()->extraFunctions();
    constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);
    // Offsets count floats, not bytes: the texture coordinate starts after 3 + 3 floats, at byte
    // 24 of a 32-byte vertex.
    const struct {
        int location, size, offset;
    } attributes[] = {
        {shaders::kPositionLocation, 3, 0},
        {shaders::kNormalLocation, 3, 3},
        {shaders::kTextureLocation, 2, 6},
    };
    for (const auto& attribute : attributes) {
        gl.glEnableVertexAttribArray(GLuint(attribute.location));
        // Takes its data from the vertex buffer bound above, so that buffer must still be bound
        // here.
        gl.glVertexAttribPointer(GLuint(attribute.location), attribute.size, GL_FLOAT, GL_FALSE, kStride,
                                 reinterpret_cast<const void*>(std::uintptr_t(attribute.offset * sizeof(float))));
    }
    return gpu;
}

std::unique_ptr<QOpenGLTexture> upload(const SceneTexture& texture) {
    if (texture.image.isNull()) return nullptr;
    // OpenGL's first row is v = 0, the bottom; the image's first row is its top.
    const QImage rows = texture.image.convertToFormat(QImage::Format_RGBA8888).mirrored(false, true);
    auto gpu = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
    // With the sRGB format the GPU decodes texels to linear when sampling; data textures must keep
    // their raw values.
    gpu->setFormat(texture.srgb ? QOpenGLTexture::SRGB8_Alpha8 : QOpenGLTexture::RGBA8_UNorm);
    gpu->setSize(rows.width(), rows.height());
    // The level count follows from the size, so setSize() comes first, and storage is allocated
    // only once format, size and levels are known. A 256 × 64 image gets 9 levels.
    gpu->setMipLevels(gpu->maximumMipLevels());
    gpu->allocateStorage(QOpenGLTexture::RGBA, QOpenGLTexture::UInt8);
    gpu->setData(0, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, rows.constBits());
    gpu->generateMipMaps();
    gpu->setMinMagFilters(QOpenGLTexture::LinearMipMapLinear, QOpenGLTexture::Linear);
    gpu->setWrapMode(QOpenGLTexture::Repeat);
    return gpu;
}

// Null for a Lambert material, and for the others when they hold no texture.
const SceneTexture* textureOf(const SceneMaterial& material) {
    if (const auto* unlit = std::get_if<UnlitMaterial>(&material)) return unlit->texture.get();
    if (const auto* pbr = std::get_if<PbrMaterial>(&material)) return pbr->texture.get();
    return nullptr;
}

template <class Map, class Used>
void keep(Map& entries, const Used& used) {
    // An expired source is dropped even if its address is in use, because a new object may have
    // taken that address.
    std::erase_if(entries,
                  [&used](const auto& entry) { return entry.second.source.expired() || !used.contains(entry.first); });
}

}  // namespace

GpuMesh& SceneGpuCache::mesh(const std::shared_ptr<const SceneMesh>& mesh) {
    MeshEntry& entry = meshes_[mesh.get()];
    // A new entry has no copy yet and is uploaded; an expired one belonged to a dead mesh and is
    // replaced. The returned reference survives rehashing, as the copy sits behind a pointer, but
    // not the erasing of its entry.
    if (!entry.gpu || entry.source.expired()) entry = {mesh, upload(*mesh)};
    return *entry.gpu;
}

QOpenGLTexture* SceneGpuCache::texture(const std::shared_ptr<const SceneTexture>& texture) {
    TextureEntry& entry = textures_[texture.get()];
    // A null copy is a valid result here, for a texture without an image, so only the source is
    // tested; a new entry's empty weak pointer counts as expired.
    if (entry.source.expired()) entry = {texture, upload(*texture)};
    return entry.gpu.get();
}

void SceneGpuCache::keepOnlyUsedBy(const Entity* content) {
    std::unordered_set<const SceneMesh*> meshes;
    std::unordered_set<const SceneTexture*> textures;
    // With null `content` both sets stay empty, and keep() then erases every entry.
    if (content)
        content->walk([&](const Entity& entity) {
            if (!entity.model()) return;
            meshes.insert(entity.model()->mesh.get());
            textures.insert(textureOf(entity.model()->material));
        });
    keep(meshes_, meshes);
    keep(textures_, textures);
}

}  // namespace varnholt::scene
