#pragma once
// The case screens on the root model.
#include <QObject>

#include "case_screen/case_screen_model.h"

class QWidget;

namespace varnholt {

class LabModel;

/// The case screens' view of `model`: its case store, diagnosis catalogues, assistant and
/// DICOM viewer, its sections and the user's browser through the desktop. `model` must
/// outlive it.
class LabCaseScreenModel final : public QObject, public CaseScreenModel {
    Q_OBJECT

public:
    explicit LabCaseScreenModel(LabModel* model, QObject* parent = nullptr) : QObject(parent), model_(model) {}

    PatientWorkspace& patients() override;
    DiagnosisWorkspace& diagnoses() override;
    CorvasseAssistant& assistant() override;
    DICOMWorkspace& viewer() override;
    RestoreViewer restoreViewer() override;
    void startPatientAttempt() override;
    void showPatients() override;
    void showLibrary() override;
    void showDICOM() override;
    void showSpecialties() override;
    QWidget* makeCabinetBlock(const PatientRehearsal& patient, QWidget* parent) override;
    /// Anything but an http or https address with a host is refused, so no other program
    /// is started through the desktop.
    void openInBrowser(const QUrl& address) override;

private:
    LabModel* model_;
};

/// The screen of the section "Направления" over `model`.
QWidget* makeSpecialtiesScreen(LabModel* model, QWidget* parent);
/// The case screen of the section "Операции" over `model`.
QWidget* makePatientsScreen(LabModel* model, QWidget* parent);

}  // namespace varnholt
