/*
 * Turns the bundled mesh description into a tree of scene entities. load() reads and decodes the
 * JSON, then takes the meshes one by one: it checks the mesh, makes its material with an optional
 * texture, converts its number lists into vectors and hangs the result under a common root.
 * Failures travel as exceptions, so a caller gets the whole tree or none of it.
 */
#include "scene/native_field_asset.h"

#include <QFile>
#include <QImage>

#include "simulator/field_mesh_file.h"
#include "support/file_error_texts.h"

namespace varnholt::scene {

namespace NativeFieldAsset {

namespace {

QByteArray readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FieldAssetError(file_text::kFileUnreadable);
    QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own and may return only part of the data, so the
    // error state is what tells a broken read from a complete one.
    if (file.error() != QFileDevice::NoError) throw FieldAssetError(file_text::kFileUnreadable);
    return bytes;
}

// Converts lists of numbers into Qt vectors, with `size` choosing the two- or three-component
// constructor at compile time. Each inner list must hold at least `size` values, because the
// indexing is unchecked.
template <std::size_t size, class Vector>
std::vector<Vector> vectorsOf(const std::vector<std::vector<float>>& values) {
    std::vector<Vector> result;
    result.reserve(values.size());
    for (const std::vector<float>& value : values) {
        if constexpr (size == 3)
            result.emplace_back(value[0], value[1], value[2]);
        else
            result.emplace_back(value[0], value[1]);
    }
    return result;
}

/// The texture a mesh names, or nothing when the bundle has no such PNG.
std::shared_ptr<const SceneTexture> textureOf(const ResourceBundle& resources, const std::string& texture) {
    const std::string name = textureResourceName(texture);
    const auto path = resources.path(QString::fromStdString(name), u"png");
    // A missing picture is no error and yields null, while one that exists but cannot be decoded
    // throws below.
    if (!path) return nullptr;
    QImage image;
    if (!image.loadFromData(readResource(*path), "PNG")) throw FieldAssetError(file_text::kFileDamaged);
    return std::make_shared<const SceneTexture>(SceneTexture{image.convertToFormat(QImage::Format_RGBA8888), true});
}

PbrMaterial materialOf(const ResourceBundle& resources, const FieldMeshFile::Mesh& mesh) {
    PbrMaterial material;
    // The fourth colour component is read and ignored: the surface is always opaque.
    material.tint = QVector3D(mesh.color[0], mesh.color[1], mesh.color[2]);
    if (mesh.texture) {
        if (auto texture = textureOf(resources, *mesh.texture)) {
            material.texture = std::move(texture);
            // White replaces the mesh's own colour only once a texture was found. A mesh coloured
            // 0.8, 0.2, 0.2 keeps that tint if its picture is missing and gets 1, 1, 1 otherwise.
            material.tint = QVector3D(1, 1, 1);
        }
    }
    material.roughness = mesh.roughness;
    material.metallic = mesh.metallic;
    return material;
}

}  // namespace

std::unique_ptr<Entity> load(const ResourceBundle& resources) {
    const auto path = resources.path(u"operative-mesh", u"json");
    if (!path) throw FieldAssetError(file_text::kNoSuchFile);
    const QByteArray bytes = readResource(*path);
    // The view only points into `bytes`, which therefore has to stay alive while the decoder reads
    // it.
    const FieldMeshFile file = decodeFieldMeshFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));

    auto anatomy = std::make_unique<Entity>("anatomy");
    for (const FieldMeshFile::Mesh& mesh : file.meshes) {
        // Checked before the material and the vectors are made, since both index into the mesh's
        // lists. A throw here also frees the children added so far, as `anatomy` owns them.
        if (!fieldMeshIsIntact(mesh)) throw FieldAssetError(file_text::kFileDamaged);
        PbrMaterial material = materialOf(resources, mesh);
        auto sceneMesh = std::make_shared<const SceneMesh>(mesh.name, vectorsOf<3, QVector3D>(mesh.positions),
                                                           vectorsOf<3, QVector3D>(mesh.normals),
                                                           vectorsOf<2, QVector2D>(mesh.uv), mesh.triangles);
        auto model = std::make_unique<Entity>(mesh.name);
        model->setModel(Model{std::move(sceneMesh), std::move(material)});
        anatomy->addChild(std::move(model));
    }
    return anatomy;
}

}  // namespace NativeFieldAsset

}  // namespace varnholt::scene
