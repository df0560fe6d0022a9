#pragma once
// The doctor's findings and their review on the screen: the findings, the focus marker
// left by the 3D field, the chosen finding, the lesion group, the source slices of the
// contours and the atlas landmarks of each series.
#include <QString>

#include <cstddef>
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

/// The most contours one study may hold, over all its series.
inline constexpr std::size_t kMaximumStudyFindings = 128;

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

/// The findings drawn on series `seriesID` (compared exactly), in the order they were added.
std::vector<MRIFinding> findingsOf(const DICOMReviewState& review, const std::string& seriesID);

/// Of `findings`, those in the lesion group, in the same order.
std::vector<MRIFinding> groupedAmong(const DICOMReviewState& review, const std::vector<MRIFinding>& findings);

/// With `finding` appended; `sourceSlice` is the frame index it was drawn on, given only
/// when it was drawn on a source slice (and so may join the lesion group).
DICOMReviewState withFinding(DICOMReviewState review, MRIFinding finding, std::optional<int> sourceSlice);

/// Without a focus marker on a contour (on any contour); a focus on a disc stays.
DICOMReviewState withoutContourFocus(DICOMReviewState review);

/// Without the finding `id`, its place in the lesion group and its source slice.
DICOMReviewState withoutFinding(DICOMReviewState review, const UUID& id);

/// With `id` put into the lesion group (`include`) or taken out of it.
DICOMReviewState withGrouped(DICOMReviewState review, const UUID& id, bool include);

/// With the given findings taken out of the lesion group; the others stay in it.
DICOMReviewState withoutGrouped(DICOMReviewState review, const std::vector<MRIFinding>& findings);

/// The landmark placed at `point` in the map of series `seriesID` (the map is made when
/// the series has none).
DICOMReviewState withLandmark(DICOMReviewState review, const std::string& seriesID, AtlasLandmark landmark,
                              DICOMVector point);
/// The landmark taken out of the map of series `seriesID`; nothing changes when the
/// series has no map or the map no such landmark.
DICOMReviewState withoutLandmark(DICOMReviewState review, const std::string& seriesID, AtlasLandmark landmark);

/// Without the lesion group, the contours' source slices, the findings and the
/// landmarks; the focus marker and the chosen finding are kept.
DICOMReviewState withoutAnnotations(DICOMReviewState review);

}  // namespace varnholt
