#include "field/field_label_check.h"

#include <QWidget>

#include "field/field_stage.h"
#include "review/mri_mask_review.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

FieldLabelCheck::FieldLabelCheck(FieldStage& stage, QWidget* host) : QObject(host), stage_(stage), host_(host) {
    connect(&stage_, &FieldStage::reviewingChanged, this, &FieldLabelCheck::refresh);
    connect(&stage_, &FieldStage::prepChanged, this, &FieldLabelCheck::refresh);
    refresh();
}

void FieldLabelCheck::refresh() {
    const std::optional<FieldReviewLabel>& wanted = stage_.reviewing();
    const std::optional<FieldPreparation>& prep = stage_.prep();
    if (!wanted) {
        close();
        return;
    }
    if (!prep || !prep->mask) {
        // No mask to check: the request is dropped, so asking for the label again once a
        // mask is there opens the sheet.
        close();
        stage_.setReviewing(std::nullopt);
        return;
    }
    const Shown wantedShown{*wanted, FieldMaskIdentity(*prep->mask)};
    if (sheet_ && shown_ == wantedShown) return;
    close();

    const FieldReviewLabel review = *wanted;
    const FieldStageInputs& inputs = stage_.inputs();
    auto* sheet = new MRIMaskReview(
        inputs.volume, inputs.window, *prep->mask, review.id, stage_.reviewFirstSlice(review),
        [this, hypothesis = review.hypothesis](DICOMVector point) { leaveForMPR(point, hypothesis); }, host_);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // Closed by the doctor: the stage stops reviewing. A sheet closed because another
        // replaced it is no longer the one shown and leaves the stage alone.
        if (sheet_ != sheet) return;
        sheet_ = nullptr;
        shown_.reset();
        stage_.setReviewing(std::nullopt);
    });
    sheet_ = sheet;
    shown_ = wantedShown;
    sheet->open();
}

void FieldLabelCheck::close() {
    MRIMaskReview* sheet = sheet_;
    sheet_ = nullptr;
    shown_.reset();
    if (sheet) sheet->close();
}

void FieldLabelCheck::leaveForMPR(const DICOMVector& point, const std::optional<MRIReviewItem>& hypothesis) {
    // The sheet is closed by now, so the stage no longer reviews; leaving the field then
    // takes the stage and this check away once the event loop is back.
    if (DICOMWorkspace* workspace = stage_.inputs().workspace)
        workspace->fieldToMPR(point, hypothesis);
    else if (stage_.inputs().returnToMPR)
        stage_.inputs().returnToMPR(point);
}

}  // namespace varnholt
