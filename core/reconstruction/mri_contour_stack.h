#pragma once
// The lesion lofted from the contours of neighbouring slices.
// Minimal form: which findings it was lofted from and its centre; the lofted surface
// arrives with the lofting feature.
#include <vector>

#include "dicom/dicom_vector.h"
#include "support/uuid_value.h"

namespace varnholt {

struct MRIContourStack {
    std::vector<UUID> findings;  // ids of the contours it was lofted from
    DICOMVector center;

    friend bool operator==(const MRIContourStack&, const MRIContourStack&) = default;
};

}  // namespace varnholt
