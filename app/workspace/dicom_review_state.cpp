#include "workspace/dicom_review_state.h"

namespace varnholt {

DICOMReviewState withoutAnnotations(DICOMReviewState review) {
    review.groupedIDs.clear();
    review.sourceSlices.clear();
    review.findings.clear();
    review.seriesLandmarks.clear();
    return review;
}

}  // namespace varnholt
