/*
 * Builds the entity tree of the operative field and keeps it in line with a FieldState. make()
 * assembles the children and ends with update(), which later calls can repeat on the same root.
 * The two are linked by entity names alone: update() looks each entity up and skips what it does
 * not find, so a field whose anatomy failed to load still works. Renaming an entity on one side
 * therefore switches its rule off without an error.
 */
#include "practice/field_factory.h"

#include <QQuaternion>
#include <QVector3D>
#include <array>
#include <exception>
#include <variant>

#include "practice/practice_model.h"
#include "scene/native_field_asset.h"
#include "scene/scene_primitives.h"
#include "scene/surgical_tool_model.h"
#include "simulator/field_mesh_file.h"
#include "support/file_error_texts.h"
#include "theme/corvasse_theme.h"

namespace varnholt::FieldFactory {

namespace {

using scene::Entity;
using scene::Model;
using scene::PbrMaterial;
using scene::SceneMaterial;
using scene::SceneMesh;
using scene::Transform;

/// The anatomical layers that the route takes away, each shown while the stage index is
/// below its bound.
struct Layer {
    std::string_view name;
    // The bound is exclusive: with 3, a layer shows at stage index 2 and is hidden from 3 on.
    int64_t shownBelowStage;
};
constexpr std::array<Layer, 4> kLayers{{
    {"skin_layer", 3},
    {"bone_patch", 6},
    {"flavum_patch", 7},
    {"disc_fragment", 9},
}};

constexpr float kMarkerOpacity = 0.7f;
constexpr float kMarkerRadius = 0.003f;

constexpr float kFieldLightIntensity = 1400;
/// −22.5° about +x: the key light comes in from the top of the view.
const QQuaternion kFieldLightOrientation(0.98078525f, -0.19509031f, 0, 0);
/// The light control's 1 in the key light's units.
constexpr double kLightUnit = 1000;

/// An opaque untextured surface that is not metal.
PbrMaterial simpleMaterial(const QVector3D& colour, float roughness) {
    PbrMaterial material;
    material.tint = colour;
    material.roughness = roughness;
    return material;
}

Transform placed(const QVector3D& translation, const QQuaternion& rotation = {}, const QVector3D& scale = {1, 1, 1}) {
    Transform transform;
    transform.translation = translation;
    transform.rotation = rotation;
    transform.scale = scale;
    return transform;
}

std::unique_ptr<Entity> modelEntity(std::string name, std::shared_ptr<const SceneMesh> mesh, SceneMaterial material,
                                    Transform transform = {}) {
    auto entity = std::make_unique<Entity>(std::move(name));
    entity->setModel(Model{std::move(mesh), std::move(material)});
    entity->setTransform(transform);
    return entity;
}

// An empty optional compares unequal to every value, so no event means no blood.
bool showsBlood(const std::optional<Complication>& event) {
    return event == Complication::venousBleeding || event == Complication::obscuredView ||
           event == Complication::vascularEmergency;
}

std::unique_ptr<Entity> loadAnatomy(const std::optional<ResourceBundle>& resources) {
    // Throwing here sends an absent bundle down the same path as a failed load, both caught in
    // make().
    if (!resources) throw FieldAssetError(file_text::kNoSuchFile);
    return scene::NativeFieldAsset::load(*resources);
}

}  // namespace

std::unique_ptr<Entity> make(PracticeModel& model, bool interactive, const std::optional<ResourceBundle>& resources) {
    auto root = std::make_unique<Entity>(std::string(kFieldRootName));
    try {
        // The load finishes or throws before addChild() runs, so a failure leaves the root without
        // an anatomy child and the building goes on.
        root->addChild(loadAnatomy(resources));
    } catch (const std::exception& error) {
        model.setModelLoadError(QStringLiteral("Поле не загружено: ") + QString::fromUtf8(error.what()));
    }

    auto fieldLight = std::make_unique<Entity>(std::string(kFieldLightName));
    fieldLight->setLight(scene::DirectionalLight{kFieldLightIntensity, std::nullopt});
    fieldLight->transform().rotation = kFieldLightOrientation;
    root->addChild(std::move(fieldLight));

    auto fillLight = std::make_unique<Entity>(std::string(kFillLightName));
    fillLight->setLight(scene::OmniLight{20, 1});
    fillLight->transform().translation = {0, 0, 0.2f};
    root->addChild(std::move(fillLight));

    scene::UnlitMaterial markerMaterial;
    const QColor mint = CorvasseTheme::systemMint();
    markerMaterial.color = {float(mint.redF()), float(mint.greenF()), float(mint.blueF())};
    markerMaterial.opacity = kMarkerOpacity;
    markerMaterial.alphaCut = 0;  // the whole sphere shows, see-through
    auto target = modelEntity(std::string(kTrainingTargetName), scene::makeSphere("trainingTarget", kMarkerRadius),
                              markerMaterial);
    // The tap sphere has four times the radius of the drawn marker (0.012 against 0.003), so a tap
    // need not hit the small sphere exactly. Without interactive the marker has no collision
    // shape.
    if (interactive) target->setCollision(scene::CollisionSphere{kTargetTapRadius});
    root->addChild(std::move(target));

    // An empty holder that carries the position; update() hangs the instrument model under it, so
    // an exchange of instruments keeps the place.
    auto virtualTool = std::make_unique<Entity>(std::string(kVirtualToolName));
    virtualTool->transform().translation = {0.06f, 0.01f, 0.12f};
    root->addChild(std::move(virtualTool));

    // The scale flattens the sphere of radius 0.025 into a thin disc with half-axes of 0.03, 0.035
    // and 0.000875.
    auto blood = modelEntity(std::string(kBloodOverlayName), scene::makeSphere("bloodOverlay", 0.025f),
                             simpleMaterial({0.28f, 0.005f, 0.012f}, 0.12f),
                             placed({0, -0.01f, 0.028f}, {}, {1.2f, 1.4f, 0.035f}));
    blood->setEnabled(false);
    root->addChild(std::move(blood));

    auto duralTear =
        modelEntity(std::string(kDuralTearOverlayName), scene::makeBox("duralTearOverlay", 0.002f, 0.015f, 0.001f),
                    simpleMaterial({0, 0, 0}, 0), placed({0, 0, 0.014f}));
    duralTear->setEnabled(false);
    root->addChild(std::move(duralTear));

    // This has to come last, because update() finds the entities by name among those already
    // added. It also puts the first instrument into its holder and sets the overlays for an event
    // that is already active.
    update(*root, fieldState(model));
    return root;
}

void update(Entity& root, const FieldState& state) {
    if (Entity* anatomy = root.find(kFieldAnatomyName)) {
        walk(*anatomy, [&state](Entity& entity) {
            // Each layer is set both ways, so going back to an earlier stage shows it again. At
            // stage index 6 skin_layer and bone_patch are hidden (6 < 6 is false), while
            // flavum_patch and disc_fragment still show.
            for (const Layer& layer : kLayers)
                if (entity.name() == layer.name) entity.setEnabled(state.stageIndex < layer.shownBelowStage);
        });
    }

    if (Entity* marker = root.find(kTrainingTargetName)) {
        const Point3& centre = state.targetPosition;
        // Only z is lifted: a target centre at z = 0.010 puts the marker at 0.014.
        marker->transform().translation = {centre.x, centre.y, centre.z + kTargetLift};
        marker->setEnabled(state.showLabels && !state.exam && !state.ended);
    }

    if (Entity* blood = root.find(kBloodOverlayName)) blood->setEnabled(showsBlood(state.complication));
    if (Entity* tear = root.find(kDuralTearOverlayName))
        tear->setEnabled(state.complication == Complication::duralTear);

    if (Entity* keyLight = root.find(kFieldLightName); keyLight && keyLight->light()) {
        // This is a copy, so the new intensity takes effect only through setLight(). A light of
        // another kind is left as it is.
        scene::SceneLight light = *keyLight->light();
        if (auto* directional = std::get_if<scene::DirectionalLight>(&light)) {
            // A control value of 1.4 gives 1400, the intensity make() starts from; that starting
            // value is replaced by the update() at its end.
            directional->intensity = float(state.light * kLightUnit);
            keyLight->setLight(light);
        }
    }

    if (Entity* holder = root.find(kVirtualToolName)) {
        const auto& shown = holder->children();
        // The first child's name serves as the record of which instrument is shown, so it has to
        // match the tool's raw value or the model would be rebuilt on each update. The empty test
        // comes first because front() needs an element.
        if (shown.empty() || shown.front()->name() != rawValue(state.selectedTool)) {
            // The old model is removed before the new one is added, so that the new one is the
            // first child at the next comparison.
            holder->removeAllChildren();
            holder->addChild(scene::makeToolModel(state.selectedTool));
        }
    }
}

void walk(Entity& entity, const std::function<void(Entity&)>& action) { entity.walk(action); }

}  // namespace varnholt::FieldFactory
