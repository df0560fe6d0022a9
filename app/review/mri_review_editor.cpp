#include "review/mri_review_editor.h"

namespace varnholt {

MRIReviewEditor::MRIReviewEditor(MRIReviewItem item, MRIReviewBinding<MRIReviewRecord> record, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), record_(std::move(record)) {}

void MRIReviewEditor::refresh() {}

}  // namespace varnholt
