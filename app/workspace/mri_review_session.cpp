#include "workspace/mri_review_session.h"

namespace varnholt {

MRIReviewRecord MRIReviewSession::record(const MRIReviewItemID& item) const {
    const auto found = records_.find(item);
    return found == records_.end() ? MRIReviewRecord() : found->second;
}

void MRIReviewSession::setRecord(const MRIReviewItemID& item, const MRIReviewRecord& record) {
    if (record == MRIReviewRecord())
        records_.erase(item);
    else
        records_.insert_or_assign(item, record);
    emit recordsChanged();
}

void MRIReviewSession::setSelected(std::optional<MRIReviewItemID> item) {
    if (selected_ == item) return;
    selected_ = std::move(item);
    emit selectedChanged();
}

void MRIReviewSession::clear() {
    records_.clear();
    emit recordsChanged();
    setSelected(std::nullopt);
}

void MRIReviewSession::removeContour(const UUID& finding) {
    const MRIReviewItemID item = MRIReviewItemID::forContour(finding);
    records_.erase(item);
    emit recordsChanged();
    if (selected_ == item) setSelected(std::nullopt);
}

}  // namespace varnholt
