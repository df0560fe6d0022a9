/*
 * Gathers into one value what a field stage starts from, taken from the workspace's field and its
 * active pane.
 */
#include "field/field_stage_inputs.h"

#include "workspace/dicom_workspace.h"

namespace varnholt {

bool activeFrameIsMRI(const DICOMWorkspace& workspace) {
    const DICOMPaneRef pane = workspace.pane(workspace.activePanel());
    const std::optional<DICOMFrame> frame = pane ? pane->frame() : std::nullopt;
    // Without a pane or a frame the answer is false, not an error.
    return frame && frame->document->modality() == "MR";
}

FieldStageInputs fieldStageInputs(DICOMWorkspace& workspace, std::optional<ResourceBundle> resources) {
    FieldStageInputs inputs;
    inputs.workspace = &workspace;
    inputs.volume = *workspace.fieldVolume();
    inputs.initial = workspace.fieldPoint();
    // With no active pane the window keeps the default of the inputs.
    if (const DICOMPaneRef pane = workspace.pane(workspace.activePanel())) inputs.window = pane->window();
    inputs.studyFirst = workspace.fieldStudyFirst();
    inputs.finding = workspace.selectedFinding();
    inputs.stack = workspace.fieldStack();
    inputs.isMRI = activeFrameIsMRI(workspace);
    inputs.landmarks = workspace.landmarks();
    inputs.registerAtlas = workspace.fieldRegistration();
    // Holds a reference, so the call acts on the workspace as it is when the user goes back.
    inputs.returnToMPR = [&workspace](DICOMVector point) { workspace.fieldToMPR(point, std::nullopt); };
    inputs.resources = std::move(resources);
    return inputs;
}

}  // namespace varnholt
