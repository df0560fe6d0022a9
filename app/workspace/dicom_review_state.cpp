/*
 * Derives new review states and filtered finding lists from existing ones. The state-changing
 * functions take the state by value, edit that copy and return it, so a caller sees the change
 * only by keeping the result. A finding's id links its entry in findings to groupedIDs and
 * sourceSlices, which is why removal touches all three.
 */
#include "workspace/dicom_review_state.h"

#include <algorithm>
#include <iterator>

namespace varnholt {

DICOMReviewState withoutAnnotations(DICOMReviewState review) {
    review.groupedIDs.clear();
    review.sourceSlices.clear();
    review.findings.clear();
    review.seriesLandmarks.clear();
    return review;
}

std::vector<MRIFinding> findingsOf(const DICOMReviewState& review, const std::string& seriesID) {
    std::vector<MRIFinding> found;
    std::copy_if(review.findings.begin(), review.findings.end(), std::back_inserter(found),
                 [&](const MRIFinding& finding) { return finding.seriesID == seriesID; });
    return found;
}

std::vector<MRIFinding> groupedAmong(const DICOMReviewState& review, const std::vector<MRIFinding>& findings) {
    std::vector<MRIFinding> grouped;
    // Walks `findings`, not the group, so grouped ids absent from that list are ignored.
    std::copy_if(findings.begin(), findings.end(), std::back_inserter(grouped),
                 [&](const MRIFinding& finding) { return review.groupedIDs.contains(finding.id); });
    return grouped;
}

DICOMReviewState withFinding(DICOMReviewState review, MRIFinding finding, std::optional<int> sourceSlice) {
    // Must come before the push_back, which moves from `finding` and may leave its id unusable.
    // Without a source slice no entry is made.
    if (sourceSlice) review.sourceSlices[finding.id] = *sourceSlice;
    review.findings.push_back(std::move(finding));
    return review;
}

DICOMReviewState withoutContourFocus(DICOMReviewState review) {
    // The optional is tested first because reading the kind needs a focus to be present.
    if (review.reviewFocus && review.reviewFocus->id.kind == MRIReviewItemID::Kind::contour) review.reviewFocus.reset();
    return review;
}

DICOMReviewState withoutFinding(DICOMReviewState review, const UUID& id) {
    // An unknown id matches nothing here, and the two erasures by key then do nothing either.
    // selectedFinding is a separate copy and is not touched.
    std::erase_if(review.findings, [&](const MRIFinding& finding) { return finding.id == id; });
    review.groupedIDs.erase(id);
    review.sourceSlices.erase(id);
    return review;
}

DICOMReviewState withGrouped(DICOMReviewState review, const UUID& id, bool include) {
    // groupedIDs is a set, so adding an id twice or removing an absent one has no effect. The id
    // is not checked against findings.
    if (include)
        review.groupedIDs.insert(id);
    else
        review.groupedIDs.erase(id);
    return review;
}

DICOMReviewState withoutGrouped(DICOMReviewState review, const std::vector<MRIFinding>& findings) {
    for (const MRIFinding& finding : findings) review.groupedIDs.erase(finding.id);
    return review;
}

}  // namespace varnholt
