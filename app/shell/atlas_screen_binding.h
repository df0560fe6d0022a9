#pragma once
// The anatomy atlas screen on the root model's atlas.
#include "atlas_screen/anatomy_workspace_view.h"

namespace varnholt {

class LabModel;

/// The screen over `model`'s atlas; its lesson button switches the window to the
/// lumbosacral lesson section unless that section is shown already, and its 3D view reports
/// its scenes to the path after "--qa-atlas" among the program's arguments.
AnatomyWorkspaceView* makeAtlasScreen(LabModel* model, QWidget* parent);

}  // namespace varnholt
