// The display of one render result: a model per part with the material of its layer, the
// section plane with the MRI image, and the doctor's contour, all built in a group off
// the tree and swapped in as the only child of `objects` at the end, so that a failure on
// the way leaves the shown scene untouched.
#include <QImage>
#include <cstring>

#include "atlas/atlas_error.h"
#include "field/field_rig.h"
#include "field/field_scene_values.h"
#include "volume/dicom_plane.h"

namespace varnholt {

namespace {

using scene::Entity;
using scene::PbrMaterial;
using scene::SceneMaterial;
using scene::UnlitMaterial;

constexpr float kAtlasOverlayOpacity = 0.42f;
constexpr float kTeachingBackgroundOpacity = 0.27f;  // mask label 100 of the teaching mask
constexpr float kBridgeOpacity = 0.68f;
constexpr float kSectionAlphaCut = 0.5f;

struct Surface {
    float roughness, specular;
};

/// The roughness and specular level of an atlas part by its texture name; the vessels
/// have none.
Surface atlasSurface(const std::optional<std::string_view>& texture) {
    if (!texture) return {0.57f, 0.24f};
    if (*texture == "field_bone") return {0.82f, 0.14f};
    if (*texture == "field_disc") return {0.63f, 0.22f};
    return {0.78f, 0.15f};
}

/// The section image as a texture; AtlasError when the bytes are not a whole image.
std::shared_ptr<const scene::SceneTexture> sectionTexture(const std::vector<std::uint8_t>& rgba) {
    constexpr int side = kFieldSectionSize;
    if (rgba.size() != std::size_t(side) * side * 4) throw AtlasError();
    QImage image(side, side, QImage::Format_RGBA8888);
    if (image.isNull()) throw AtlasError();
    for (int row = 0; row < side; ++row)
        std::memcpy(image.scanLine(row), rgba.data() + std::size_t(row) * side * 4, std::size_t(side) * 4);
    return std::make_shared<const scene::SceneTexture>(scene::SceneTexture{std::move(image), true});
}

/// The square of the section, 2 × radius wide in the plane (u, v) of the basis and
/// shifted along its normal by the depth. Texture t = 1 is the image's first row (the
/// +v edge), s = 0 its first column (the −u edge).
std::unique_ptr<Entity> sectionPlane(const std::vector<std::uint8_t>& rgba, const FieldSettings& settings) {
    const FieldMatrix basis = settings.basis();
    const float h = float(settings.radius) * kSceneMetresPerMillimetre;
    const QVector3D u = sceneDirection(basis.columns[0]) * h, v = sceneDirection(basis.columns[1]) * h;
    const QVector3D n = sceneDirection(basis.columns[2]);
    const std::string name(latin(settings.plane));
    auto mesh = std::make_shared<const scene::SceneMesh>(
        name, std::vector<QVector3D>{-u - v, u - v, u + v, -u + v}, std::vector<QVector3D>(4, n),
        std::vector<QVector2D>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    UnlitMaterial material;
    material.texture = sectionTexture(rgba);
    material.alphaCut = kSectionAlphaCut;
    auto plane = std::make_unique<Entity>(name);
    plane->setModel(scene::Model{std::move(mesh), material});
    plane->transform().translation = n * float(settings.depth * kSceneMetresPerMillimetre);
    return plane;
}

/// The material of a layer's model under the request; the grain comes from the rig.
SceneMaterial layerMaterial(const FieldLayer& layer, const FieldSettings& settings, FieldRig& rig) {
    if (layer.kind == FieldLayer::Kind::outlines) return systemOrangeMaterial();
    PbrMaterial material;
    material.tint = sceneColor(settings.color(layer));
    if (layer.isAtlas()) {
        const auto textureName = layer.textureName();
        const Surface surface = atlasSurface(textureName);
        material.roughness = surface.roughness;
        material.specular = surface.specular;
        if (textureName)
            if (auto texture = rig.grain(*textureName)) {
                material.tint = sceneColor(layer.tint());
                material.texture = std::move(texture);
            }
        if (settings.scope == FieldMode::overlay) material.opacity = kAtlasOverlayOpacity;
        return material;
    }
    material.roughness = 0.72f;
    material.specular = 0.24f;
    if (layer == FieldLayer::mask(100) && !settings.maskRevision) material.opacity = kTeachingBackgroundOpacity;
    if (layer.kind == FieldLayer::Kind::bridge) material.opacity = kBridgeOpacity;
    return material;
}

}  // namespace

void FieldRig::display(const FieldSnapshot& snapshot, const FieldSettings& settings) {
    auto group = std::make_unique<Entity>();
    for (const auto& [layer, part] : snapshot.parts) {
        auto model = std::make_unique<Entity>(layer.name());
        model->setModel(scene::Model{resource(part, layer, settings), layerMaterial(layer, settings, *this)});
        group->addChild(std::move(model));
    }
    if (snapshot.image) group->addChild(sectionPlane(*snapshot.image, settings));
    if (settings.scope != FieldMode::atlas && settings.finding) addContour(*settings.finding, settings, *group);

    objects_->removeAllChildren();
    objects_->addChild(std::move(group));
}

}  // namespace varnholt
