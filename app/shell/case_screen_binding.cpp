/*
 * Connects the case screens to the root model through LabCaseScreenModel, which keeps only a
 * pointer and passes calls on. The references it returns are to the root model's own objects, so
 * the screens share one state. makeCaseScreen gives each screen its own such model and makes the
 * screen its owner.
 */
#include "shell/case_screen_binding.h"

#include <QDesktopServices>

#include "case_screen/patient_workspace_view.h"
#include "case_screen/specialty_models_view.h"
#include "shell/cabinet_screen_binding.h"
#include "shell/lab_model.h"

namespace varnholt {

PatientWorkspace& LabCaseScreenModel::patients() { return *model_->patients(); }

DiagnosisWorkspace& LabCaseScreenModel::diagnoses() { return model_->diagnoses(); }

CorvasseAssistant& LabCaseScreenModel::assistant() { return *model_->assistant(); }

DICOMWorkspace& LabCaseScreenModel::viewer() { return model_->dicom(); }

RestoreViewer LabCaseScreenModel::restoreViewer() { return model_->restoreViewer(); }

void LabCaseScreenModel::startPatientAttempt() { model_->startPatientAttempt(); }

void LabCaseScreenModel::showPatients() { model_->setSection(LabSection::patients); }

void LabCaseScreenModel::showLibrary() { model_->setSection(LabSection::library); }

// The format goes first: dashboardLayout gives the DICOM screen only for imaging with "dicom", so
// with "nifti" still set the section change would give the split view.
void LabCaseScreenModel::showDICOM() {
    model_->setImagingFormat(QStringLiteral("dicom"));
    model_->setSection(LabSection::imaging);
}

void LabCaseScreenModel::showSpecialties() { model_->setSection(LabSection::specialties); }

// The block gets a LabCabinetScreenModel of its own and does not depend on this object's lifetime.
QWidget* LabCaseScreenModel::makeCabinetBlock(const PatientRehearsal& patient, QWidget* parent) {
    return makeCabinetLinksBlock(model_, patient, parent);
}

void LabCaseScreenModel::openInBrowser(const QUrl& address) {
    // Both tests count: a file URL fails on its scheme, "https:page" on its empty host.
    const bool web = address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
    if (web && !address.host().isEmpty()) QDesktopServices::openUrl(address);
}

namespace {

/// A case screen of type `Screen` with a model of its own, which goes with the screen
/// after the screen's own children (they go in the order they came).
template <class Screen>
QWidget* makeCaseScreen(LabModel* model, QWidget* parent) {
    // Starts without a parent because the screen, its later owner, needs it in its constructor.
    auto* caseModel = new LabCaseScreenModel(model);
    auto* screen = new Screen(*caseModel, parent);
    caseModel->setParent(screen);
    return screen;
}

}  // namespace

QWidget* makeSpecialtiesScreen(LabModel* model, QWidget* parent) {
    return makeCaseScreen<SpecialtyModelsView>(model, parent);
}

QWidget* makePatientsScreen(LabModel* model, QWidget* parent) {
    return makeCaseScreen<PatientWorkspaceView>(model, parent);
}

}  // namespace varnholt
