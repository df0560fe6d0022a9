/*
 * Assigns mouse tools and looks up their buttons by delegating to free functions over tools_.
 */
#include "workspace/dicom_workspace.h"

namespace varnholt {

void DICOMWorkspace::assign(DICOMMouseTool tool, int button) { apply(assignTool(tools_, tool, button)); }

std::set<int> DICOMWorkspace::mouseButtons(DICOMMouseTool tool) const {
    // The qualifier is required, because the member of the same name hides the free function.
    return varnholt::mouseButtons(tool, tools_.tool, tools_.middleTool);
}

}  // namespace varnholt
