#pragma once
// The arrangement of the viewer's panes: the grid, the lightbox, the active pane, the view
// mode, synchronisation and the lesson's slice range. The panes themselves stay with the
// workspace (every write of them is announced).
#include "workspace/dicom_view_mode.h"

namespace varnholt {

struct DICOMLayoutState {
    int columns = 1;
    int rows = 1;
    int lightbox = 0;
    int activePanel = 0;
    bool maximized = false;
    DICOMViewMode mode = DICOMViewMode::original;
    bool synchronize = true;
    bool demoEdges = false;
    bool fullFramesOnly = true;
    int linkedCount = 0;
    friend bool operator==(const DICOMLayoutState&, const DICOMLayoutState&) = default;
};

/// True while only the lesson's full slices may be shown.
inline bool lessonEdgesHidden(const DICOMLayoutState& layout) { return layout.demoEdges && layout.fullFramesOnly; }

}  // namespace varnholt
