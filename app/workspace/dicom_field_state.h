#pragma once
// The 3D field: whether it is asked for and shown, how it is registered, its contour
// stack, the chosen point and its error. The field's volume stays with the workspace
// (its type has no equality; every write of it is announced).
#include <QString>

#include <optional>

#include "dicom/dicom_vector.h"
#include "reconstruction/mri_contour_stack.h"

namespace varnholt {

struct DICOMFieldState {
    bool fieldReviewRequested = false;
    bool fieldRegistration = false;
    bool fieldStudyFirst = false;
    bool showField = false;
    std::optional<MRIContourStack> fieldStack;
    DICOMVector fieldPoint;
    std::optional<QString> fieldError;
    friend bool operator==(const DICOMFieldState&, const DICOMFieldState&) = default;
};

/// The field closed: not asked for, not shown, without stack or error. Registration,
/// order and the chosen point are kept.
DICOMFieldState closedField(DICOMFieldState field);

}  // namespace varnholt
