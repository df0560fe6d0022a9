#pragma once
// The decision on one review item: for a contour the disc description and the doctor's
// wording, for a dataset grading its title and what the grading cannot prove; the current
// decision, the note, and either the confirm / reject / correct buttons or the correction
// fields; and the reset of the whole record. The record belongs to the review session; the
// editor reads and writes it through the binding. Its only own state is whether the
// correction fields were opened without a correction yet, so its owner makes a new editor
// for every new current item.
#include <QWidget>

#include "review/mri_review_binding.h"
#include "workspace/mri_review_item.h"
#include "workspace/mri_review_record.h"

namespace varnholt {

class MRIReviewEditor final : public QWidget {
    Q_OBJECT

public:
    MRIReviewEditor(MRIReviewItem item, MRIReviewBinding<MRIReviewRecord> record, QWidget* parent = nullptr);

    const MRIReviewItem& item() const { return item_; }
    /// Shows the bound record as it now stands (the owner calls it when the record changed).
    void refresh();

private:
    MRIReviewItem item_;
    MRIReviewBinding<MRIReviewRecord> record_;
};

}  // namespace varnholt
