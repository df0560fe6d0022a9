// The review of hypotheses in the field: the items, the focus on one of them or on a mask
// label, the review column and the label check it opens.
#include "field/field_stage.h"

namespace varnholt {

std::vector<MRIReviewItem> FieldStage::reviewItems() const { return {}; }
void FieldStage::focusReview(const MRIReviewItem&) {}
void FieldStage::focusLabel(const MRISegmentation&) {}
void FieldStage::openReview() {}
bool FieldStage::reviewOffered() const { return false; }
bool FieldStage::reviewEnabled() const { return false; }
void FieldStage::toggleReview() {}
void FieldStage::toggleLayers() {}
int FieldStage::reviewFirstSlice(const FieldReviewLabel&) const { return 0; }
void FieldStage::setReviewing(std::optional<FieldReviewLabel> reviewing) {
    if (reviewing_ == reviewing) return;
    reviewing_ = std::move(reviewing);
    emit reviewingChanged();
}

}  // namespace varnholt
