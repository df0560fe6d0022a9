#pragma once
// A closed contour the doctor drew on one slice of a series.
// Minimal form: the identity, the series and the centre; the contour geometry, its checks
// and its measurements arrive with the contour feature.
#include <string>

#include "dicom/dicom_vector.h"
#include "support/uuid_value.h"

namespace varnholt {

struct MRIFinding {
    UUID id;
    std::string seriesID;  // DICOMSeries::id of the series it was drawn on
    DICOMVector center;    // patient position of the contour's centre

    friend bool operator==(const MRIFinding&, const MRIFinding&) = default;
};

}  // namespace varnholt
