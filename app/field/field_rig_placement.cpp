#include "field/field_rig_placement.h"

#include <optional>

#include "field/field_stage.h"

namespace varnholt {

namespace {

constexpr float kMillimetresPerMetre = 1000;
/// Metres in the root's frame.
constexpr FieldVector kAtlasFocusOffset{0, -0.018f, 0.017f};

}  // namespace

void updateFieldRig(FieldStage& stage) {
    const FieldSettings& settings = stage.settings();
    const std::optional<FieldSettings>& displayed = stage.display().displayed;
    const FieldViewState& view = stage.view();
    const bool atlasDisplay = displayed && displayed->scope == FieldMode::atlas;

    const double reference = !displayed     ? settings.radius
                             : atlasDisplay ? kFieldAtlasReferenceRadius
                                            : displayed->radius;
    const float scale = kFieldHalfWidth * kMillimetresPerMetre / float(reference) * float(view.zoom);
    const FieldVector offset = atlasDisplay ? kAtlasFocusOffset : FieldVector{};

    FieldRig& rig = stage.rig();
    const std::optional<SurgicalTool> tool =
        view.action == FieldAction::probe ? std::optional<SurgicalTool>(view.tool) : std::nullopt;
    rig.position(view.rotation, scale, tool, view.cursor);
    const FieldVector shift = -(view.rotation.rotate(offset) * scale);
    rig.root().transform().translation = {shift.x, shift.y, shift.z};
    rig.root().setEnabled(displayed && *displayed == settings);
}

}  // namespace varnholt
