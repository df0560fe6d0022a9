#include "review/mri_review_panel.h"

namespace varnholt {

MRIReviewPanel::MRIReviewPanel(MRIReviewSession& session, MRIReviewPanelActions actions, QWidget* parent)
    : QWidget(parent), session_(session), actions_(std::move(actions)) {}

void MRIReviewPanel::setItems(std::vector<MRIReviewItem> items, bool external) {
    items_ = std::move(items);
    external_ = external;
}

}  // namespace varnholt
