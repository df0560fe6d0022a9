/*
 * Updates a copy of the tools; a measurement tool is remembered whichever button receives it.
 */
#include "workspace/dicom_mouse_tools.h"

namespace varnholt {

DICOMMouseTools assignTool(DICOMMouseTools tools, DICOMMouseTool tool, int button) {
    if (isMeasurement(tool)) tools.measureTool = tool;
    if (button == 2)
        tools.middleTool = tool;
    else
        tools.tool = tool;
    return tools;
}

}  // namespace varnholt
