#pragma once
// One item of the findings review.
// Minimal form: the doctor's contour with its number in the review list, the items the
// workspace derives from its findings; the teaching dataset's disc items arrive with the
// findings review.
#include "reconstruction/mri_finding.h"
#include "workspace/mri_review_session.h"

namespace varnholt {

struct MRIReviewItem {
    MRIFinding finding;
    int number = 0;  // counted from 1 within the active series

    MRIReviewItemID id() const { return MRIReviewItemID::forContour(finding.id); }

    friend bool operator==(const MRIReviewItem&, const MRIReviewItem&) = default;
};

}  // namespace varnholt
