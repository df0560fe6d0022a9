#include "workspace/dicom_opening_state.h"

namespace varnholt {

DICOMOpeningState importStarted(DICOMOpeningState opening) {
    opening.error.reset();
    opening.busy = true;
    opening.progress = 0;
    return opening;
}

}  // namespace varnholt
