// The review of hypotheses in the field: the items, the focus on one of them or on a mask
// label, the review column and the label check it opens.
#include <variant>

#include "field/field_stage.h"
#include "field/field_stage_modes.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

std::vector<MRIReviewItem> FieldStage::reviewItems() const {
    std::vector<MRIReviewItem> items;
    // The dataset's gradings describe the teaching mask only, never a mask of the doctor's.
    if (prep_ && !settings_.maskRevision)
        for (const SPIDERObservation& observation : prep_->observations) items.emplace_back(observation);
    if (inputs_.workspace) {
        std::vector<MRIReviewItem> contours = inputs_.workspace->reviewContours();
        items.insert(items.end(), std::make_move_iterator(contours.begin()), std::make_move_iterator(contours.end()));
    }
    return items;
}

bool FieldStage::focusReview(FieldStageEdit& next, const MRIReviewItem& item, Changes& changes) {
    if (const auto* contour = std::get_if<MRIReviewContour>(&item.source)) {
        varnholt::focusFinding(next, contour->finding, studySelection());
        return true;
    }
    const auto& disc = std::get<SPIDERObservation>(item.source);
    if (!disc.label() || next.settings.maskRevision || !prep_ || !prep_->mask) return false;
    const auto& observations = prep_->observations;
    const auto held = std::find_if(observations.begin(), observations.end(),
                                   [&](const SPIDERObservation& observation) { return observation.id() == disc.id(); });
    if (held == observations.end()) return false;
    const std::uint8_t label = *held->label();
    storeSelectedLabel(label, changes);
    next.settings.nativeMask = true;
    // A label without statistics leaves the scene as it is; the grading is still the one
    // under review.
    varnholt::focusLabel(next, *prep_->mask, label, studySelection());
    next.settings.reviewDisc = label;  // after the focus, whose mode switch clears it
    return true;
}

void FieldStage::focusReview(const MRIReviewItem& item) {
    Changes changes;
    FieldStageEdit next = edit();
    if (!focusReview(next, item, changes)) return;
    next.reviewSelection = item.id();
    apply(std::move(next), changes);
}

void FieldStage::focusLabel(const MRISegmentation& mask) {
    change([&](FieldStageEdit& next) { varnholt::focusLabel(next, mask, selectedLabel_, studySelection()); });
}

void FieldStage::openReview(FieldStageEdit& next, Changes& changes) {
    openReviewColumn(next);
    const std::vector<MRIReviewItem> items = reviewItems();
    if (items.empty()) {
        if (next.settings.scope != FieldMode::study) varnholt::switchMode(next, FieldMode::study, studySelection());
        return;
    }
    // The session's selection, else the contour the field was opened on, else the first item.
    std::optional<MRIReviewItem::ID> wanted;
    if (inputs_.workspace) wanted = inputs_.workspace->mriReview().selected();
    if (!wanted && inputs_.finding) wanted = MRIReviewItem::ID::forContour(inputs_.finding->id);
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const MRIReviewItem& item) { return wanted && item.id() == *wanted; });
    const MRIReviewItem& target = found != items.end() ? *found : items.front();
    if (focusReview(next, target, changes)) next.reviewSelection = target.id();
}

void FieldStage::openReview() {
    Changes changes;
    FieldStageEdit next = edit();
    openReview(next, changes);
    apply(std::move(next), changes);
}

bool FieldStage::reviewOffered() const {
    return inputs_.isMRI || (inputs_.workspace && !inputs_.workspace->activeFindings().empty());
}

bool FieldStage::reviewEnabled() const { return prep_.has_value() && !import_.reading; }

void FieldStage::toggleReview() {
    if (!reviewEnabled()) return;  // the button waits for the preparation and the read
    if (!panels_.reviewOpen) {
        openReview();
        return;
    }
    change(closeReviewColumn);
}

void FieldStage::toggleLayers() { change(toggleLayerList); }

int FieldStage::reviewFirstSlice(const FieldReviewLabel& review) const {
    if (review.hypothesis) return inputs_.volume.nearestSlice(review.hypothesis->target());
    if (!prep_ || !prep_->mask) return 0;
    const auto found = prep_->mask->stats.find(review.id);
    return found == prep_->mask->stats.end() ? 0 : found->second.firstSlice;
}

void FieldStage::setReviewing(std::optional<FieldReviewLabel> reviewing) {
    Changes changes;
    if (reviewing_ != reviewing) {
        reviewing_ = std::move(reviewing);
        changes.reviewing = true;
    }
    announce(changes);
}

}  // namespace varnholt
