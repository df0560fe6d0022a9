#include "shell/case_screen_binding.h"

#include <QDesktopServices>

#include "case_screen/specialty_models_view.h"
#include "shell/lab_model.h"

namespace varnholt {

PatientWorkspace& LabCaseScreenModel::patients() { return *model_->patients(); }

DiagnosisWorkspace& LabCaseScreenModel::diagnoses() { return model_->diagnoses(); }

void LabCaseScreenModel::showPatients() {
    if (model_->section() != LabSection::patients) model_->setSection(LabSection::patients);
}

void LabCaseScreenModel::openInBrowser(const QUrl& address) {
    const bool web = address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
    if (web && !address.host().isEmpty()) QDesktopServices::openUrl(address);
}

QWidget* makeSpecialtiesScreen(LabModel* model, QWidget* parent) {
    auto* caseModel = new LabCaseScreenModel(model);
    auto* screen = new SpecialtyModelsView(*caseModel, parent);
    // The screen's model goes with it, after the screen's own children (they go in the
    // order they came).
    caseModel->setParent(screen);
    return screen;
}

}  // namespace varnholt
