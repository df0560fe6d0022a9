#include "workspace/dicom_review_state.h"

namespace varnholt {

DICOMReviewState withoutAnnotations(DICOMReviewState review) {
    review.groupedIDs.clear();
    review.sourceSlices.clear();
    review.findings.clear();
    review.seriesLandmarks.clear();
    return review;
}

DICOMReviewState withLandmark(DICOMReviewState review, const std::string& seriesID, AtlasLandmark landmark,
                              DICOMVector point) {
    review.seriesLandmarks[seriesID][landmark] = point;
    return review;
}

DICOMReviewState withoutLandmark(DICOMReviewState review, const std::string& seriesID, AtlasLandmark landmark) {
    const auto map = review.seriesLandmarks.find(seriesID);
    if (map != review.seriesLandmarks.end()) map->second.erase(landmark);
    return review;
}

}  // namespace varnholt
