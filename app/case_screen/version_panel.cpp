/*
 * Stacks the studies, the debriefs and an editor lent from outside in one column. The studies
 * widget lives as long as the panel and is only given new data, while the debrief blocks are
 * rebuilt from the version's reviews at construction and on each setVersion. The version id is
 * fixed at construction, so setVersion must be given the same version.
 */
#include "case_screen/version_panel.h"

#include <QVBoxLayout>

#include "case_screen/debrief_block.h"
#include "case_screen/debrief_editor.h"
#include "case_screen/dicom_case_studies.h"

namespace varnholt {

namespace {

constexpr int kPadding = 16;
constexpr int kSpacing = 12;

}  // namespace

VersionPanel::VersionPanel(CaseScreenModel& model, const PatientRehearsal& patient, const RehearsalAttempt& version,
                           QWidget* parent)
    : QWidget(parent), versionID_(version.id) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    studies_ = new DICOMCaseStudies(model, patient, version, this);
    column->addWidget(studies_);
    // The debriefs are items of the panel's column, with its spacing; without any the
    // block is hidden and takes no room.
    debriefs_ = new QWidget(this);
    auto* list = new QVBoxLayout(debriefs_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(kSpacing);
    column->addWidget(debriefs_);
    showDebriefs(version.reviews);
}

void VersionPanel::setVersion(const PatientRehearsal& patient, const RehearsalAttempt& version) {
    studies_->setPatient(patient, version);
    showDebriefs(version.reviews);
}

void VersionPanel::holdEditor(DebriefEditor* editor) {
    // Changing the parent hides a widget, hence the show() at the end.
    editor->setParent(this);
    layout()->addWidget(editor);
    editor->show();
}

std::vector<DebriefBlock*> VersionPanel::debriefs() const {
    const QList<DebriefBlock*> blocks = debriefs_->findChildren<DebriefBlock*>(Qt::FindDirectChildrenOnly);
    return {blocks.begin(), blocks.end()};
}

void VersionPanel::showDebriefs(const std::vector<AttemptReview>& reviews) {
    // Deleted at once, not later: debriefs() lists direct children, so a block awaiting deletion
    // would still be counted. The loop walks a copied list.
    for (DebriefBlock* block : debriefs()) delete block;
    for (const AttemptReview& review : reviews) debriefs_->layout()->addWidget(new DebriefBlock(review, debriefs_));
    debriefs_->setVisible(!reviews.empty());
}

}  // namespace varnholt
