#include "workspace/dicom_workspace.h"

namespace varnholt {

void DICOMWorkspace::assign(DICOMMouseTool tool, int button) {
    if (isMeasurement(tool)) setMeasureTool(tool);
    if (button == 2)
        setMiddleTool(tool);
    else
        setTool(tool);
}

std::set<int> DICOMWorkspace::mouseButtons(DICOMMouseTool tool) const {
    return varnholt::mouseButtons(tool, tool_, middleTool_);
}

}  // namespace varnholt
