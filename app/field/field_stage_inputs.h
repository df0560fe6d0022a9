#pragma once
// What the field screen opens its stage with, read from the workspace at the moment the
// field's volume has arrived.
#include <optional>

#include "field/field_stage.h"
#include "platform/resource_bundle.h"

namespace varnholt {

class DICOMWorkspace;

/// Whether the active pane shows a frame of a document whose modality is exactly "MR".
bool activeFrameIsMRI(const DICOMWorkspace& workspace);

/// The stage's inputs for the field `workspace` holds now, whose volume must be present:
/// the field's volume, point, study-first choice, finding, stack and registration, the
/// window of the active pane, the landmarks of its series, and a way back to MPR that
/// leaves the field at a point without a review item. `workspace` must outlive the stage.
FieldStageInputs fieldStageInputs(DICOMWorkspace& workspace, std::optional<ResourceBundle> resources);

}  // namespace varnholt
