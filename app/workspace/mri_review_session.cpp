#include "workspace/mri_review_session.h"

#include <algorithm>

namespace varnholt {

void MRIReviewSession::setSelected(std::optional<MRIReviewItemID> item) {
    if (selected_ == item) return;
    selected_ = std::move(item);
    emit selectedChanged();
}

bool MRIReviewSession::hasRecord(const MRIReviewItemID& item) const {
    return std::find(recorded_.begin(), recorded_.end(), item) != recorded_.end();
}

void MRIReviewSession::markRecorded(const MRIReviewItemID& item) {
    if (hasRecord(item)) return;
    recorded_.push_back(item);
    emit recordsChanged();
}

void MRIReviewSession::clear() {
    if (!recorded_.empty()) {
        recorded_.clear();
        emit recordsChanged();
    }
    setSelected(std::nullopt);
}

void MRIReviewSession::removeContour(const UUID& finding) {
    const MRIReviewItemID item = MRIReviewItemID::forContour(finding);
    const auto removed = std::remove(recorded_.begin(), recorded_.end(), item);
    if (removed != recorded_.end()) {
        recorded_.erase(removed, recorded_.end());
        emit recordsChanged();
    }
    if (selected_ == item) setSelected(std::nullopt);
}

}  // namespace varnholt
