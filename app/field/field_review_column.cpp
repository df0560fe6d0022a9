#include "field/field_review_column.h"

#include <QVBoxLayout>

#include "field/field_stage.h"
#include "review/mri_review_panel.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

FieldReviewColumn::FieldReviewColumn(FieldStage& stage, DICOMWorkspace& workspace, QWidget* parent)
    : QWidget(parent), stage_(stage), workspace_(workspace) {
    setObjectName(QStringLiteral("fieldReviewColumn"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    MRIReviewPanelActions actions;
    actions.focus = [this](const MRIReviewItem& item) { stage_.focusReview(item); };
    actions.mpr = [this](const MRIReviewItem& item) { workspace_.fieldToMPR(item.target(), item); };
    actions.outline = [this](std::uint8_t label, const MRIReviewItem& item) {
        stage_.setReviewing(FieldReviewLabel{label, item});
    };
    actions.startContour = [this] { workspace_.beginReviewContour(); };
    panel_ = new MRIReviewPanel(workspace_.mriReview(), std::move(actions), this);
    column->addWidget(panel_);

    connect(&stage_, &FieldStage::prepChanged, this, &FieldReviewColumn::refresh);
    connect(&stage_, &FieldStage::settingsChanged, this, &FieldReviewColumn::followMaskRevision);
    connect(&workspace_, &DICOMWorkspace::findingsChanged, this, &FieldReviewColumn::refresh);
    connect(&workspace_, &DICOMWorkspace::activePanelChanged, this, &FieldReviewColumn::refresh);
    refresh();
}

void FieldReviewColumn::followMaskRevision() {
    if (stage_.settings().maskRevision != revision_) refresh();
}

void FieldReviewColumn::refresh() {
    revision_ = stage_.settings().maskRevision;
    panel_->setItems(stage_.reviewItems(), revision_.has_value());
}

}  // namespace varnholt
