#pragma once
// The scene of the operative field: the anatomy of the L5–S1 region, a key and a fill
// light, the marker on the current stage's target, the selected instrument and the two
// teaching-event overlays, all in the field's one space in metres. make() builds it once
// per view; update() brings it in line with the model's state.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/resource_bundle.h"
#include "practice/field_state.h"
#include "scene/scene_entity.h"

namespace varnholt {

class PracticeModel;

/// Names of the field's entities.
inline constexpr std::string_view kFieldRootName = "fieldRoot";
inline constexpr std::string_view kFieldAnatomyName = "anatomy";
inline constexpr std::string_view kFieldLightName = "fieldLight";
inline constexpr std::string_view kFillLightName = "fillLight";
inline constexpr std::string_view kTrainingTargetName = "trainingTarget";
inline constexpr std::string_view kVirtualToolName = "virtualTool";
inline constexpr std::string_view kBloodOverlayName = "bloodOverlay";
inline constexpr std::string_view kDuralTearOverlayName = "duralTearOverlay";

/// The radius of the sphere that a tap on the marker must hit, in the root's space.
inline constexpr float kTargetTapRadius = 0.012f;
/// How far the marker stands out from the target centre along +z.
inline constexpr float kTargetLift = 0.004f;

namespace FieldFactory {

/// The root "fieldRoot" with, in this order: "anatomy" (when the mesh file of `resources`
/// loads), "fieldLight", "fillLight", "trainingTarget", "virtualTool", "bloodOverlay",
/// "duralTearOverlay"; brought up to date from `model` before it is returned. A failed
/// anatomy load (or no bundle at all) sets the model's load error to "Поле не загружено: "
/// and the failure's text; the rest of the field is built all the same, and a successful
/// build never clears an earlier error. With `interactive` the marker carries the
/// collision sphere a tap can hit.
std::unique_ptr<scene::Entity> make(PracticeModel& model, bool interactive,
                                    const std::optional<ResourceBundle>& resources = applicationResources());

/// Applies the state to the entities found by name under `root`, each rule skipped when
/// its entity is missing: the anatomical layers that the route has passed are hidden, the
/// marker follows the current target and the labels switch, the overlays follow the
/// active event, the key light follows the light control, and the instrument model is
/// replaced when (and only when) the selected instrument changes.
void update(scene::Entity& root, const FieldState& state);

/// `action` on `entity` and then, depth first in child order, on every descendant.
void walk(scene::Entity& entity, const std::function<void(scene::Entity&)>& action);

}  // namespace FieldFactory

}  // namespace varnholt
