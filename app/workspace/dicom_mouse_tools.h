#pragma once
// The tools of the mouse buttons: the primary button's, the middle button's and the
// measurement tool last chosen.
#include "workspace/dicom_mouse_tool.h"

namespace varnholt {

struct DICOMMouseTools {
    DICOMMouseTool middleTool = DICOMMouseTool::window;
    DICOMMouseTool measureTool = DICOMMouseTool::length;
    DICOMMouseTool tool = DICOMMouseTool::browse;
    friend bool operator==(const DICOMMouseTools&, const DICOMMouseTools&) = default;
};

/// Gives `tool` to mouse button `button` (2: middle, any other: primary); a measurement
/// tool also becomes `measureTool`.
DICOMMouseTools assignTool(DICOMMouseTools tools, DICOMMouseTool tool, int button);

}  // namespace varnholt
