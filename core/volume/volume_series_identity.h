#pragma once
// The attributes that must agree between all frames of one volume: same patient,
// study, series and frame of reference, same kind of image, echo, phase, photometry
// and rescale type.
#include "dicom/dicom_document.h"

namespace varnholt {

/// Every identity attribute is absent in both documents or present in both with the
/// same text.
bool sameSeriesIdentity(const DICOMDocument& a, const DICOMDocument& b);

}  // namespace varnholt
