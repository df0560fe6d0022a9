/*
 * Resets the request, stack, visibility and error on its own copy and returns it.
 */
#include "workspace/dicom_field_state.h"

namespace varnholt {

DICOMFieldState closedField(DICOMFieldState field) {
    field.fieldReviewRequested = false;
    field.fieldStack.reset();
    field.showField = false;
    field.fieldError.reset();
    return field;
}

}  // namespace varnholt
