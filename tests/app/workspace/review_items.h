#pragma once
// Findings-review items for the review tests: a dataset grading of a disc and a contour.
#include <string>

#include "workspace/mri_review_item.h"

namespace varnholt::test {

inline MRIReviewItem discItem(std::string title, uint8_t disc = 4, std::string field = "Disc herniation") {
    return SPIDERObservation{disc, std::move(field), 1, std::move(title), {10, 20, 30}};
}

inline MRIReviewItem contourItem(const MRIFinding& finding, int number = 1) { return {finding, number}; }

inline MRIReviewItem contourItem() {
    MRIFinding finding;
    finding.id = UUID::random();
    return contourItem(finding);
}

}  // namespace varnholt::test
