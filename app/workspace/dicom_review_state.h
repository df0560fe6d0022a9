#pragma once
// The doctor's findings and their review on the screen: the findings, the focus marker
// left by the 3D field, the chosen finding, the lesion group, the source slices of the
// contours and the atlas landmarks of each series.
#include <QString>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "atlas/atlas_landmark.h"
#include "dicom/dicom_vector.h"
#include "reconstruction/mri_finding.h"
#include "support/uuid_value.h"
#include "workspace/mri_review_item_id.h"

namespace varnholt {

/// Focus marker shown on the canvas after leaving the 3D field for MPR.
struct DICOMReviewFocus {
    MRIReviewItemID id;
    QString region;
    DICOMVector target;
    friend bool operator==(const DICOMReviewFocus&, const DICOMReviewFocus&) = default;
};

struct DICOMReviewState {
    /// Atlas landmarks per series, keyed by DICOMSeries::id.
    using LandmarkMap = std::map<AtlasLandmark, DICOMVector>;

    std::vector<MRIFinding> findings;
    std::optional<DICOMReviewFocus> reviewFocus;
    std::optional<MRIFinding> selectedFinding;
    std::set<UUID> groupedIDs;
    std::map<UUID, int> sourceSlices;
    std::map<std::string, LandmarkMap> seriesLandmarks;
    friend bool operator==(const DICOMReviewState&, const DICOMReviewState&) = default;
};

/// Without the lesion group, the contours' source slices, the findings and the
/// landmarks; the focus marker and the chosen finding are kept.
DICOMReviewState withoutAnnotations(DICOMReviewState review);

}  // namespace varnholt
