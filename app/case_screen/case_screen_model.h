#pragma once
// What the case screens use of the root model, bound by the shell: the case store, the
// diagnosis catalogues, the model assistant, the DICOM viewer, the window's sections and
// the user's browser.
#include <QUrl>

#include "cases/study_transfers.h"

class QWidget;

namespace varnholt {

class CorvasseAssistant;
class DICOMWorkspace;
class DiagnosisWorkspace;
class PatientWorkspace;
struct PatientRehearsal;

class CaseScreenModel {
public:
    virtual ~CaseScreenModel() = default;

    virtual PatientWorkspace& patients() = 0;
    /// Made and loaded on first use.
    virtual DiagnosisWorkspace& diagnoses() = 0;
    virtual CorvasseAssistant& assistant() = 0;
    /// The DICOM viewer of the imaging section; made on first use.
    virtual DICOMWorkspace& viewer() = 0;
    /// The viewer and the window as a study restore sees them.
    virtual RestoreViewer restoreViewer() = 0;

    /// Asks the store for a new rehearsal version of the selected card; when it accepts,
    /// the simulator starts afresh on it and the window shows the practice section.
    virtual void startPatientAttempt() = 0;

    // The window's sections; each does nothing when the section is shown already.
    /// The case screen ("Операции").
    virtual void showPatients() = 0;
    /// The materials ("Материалы").
    virtual void showLibrary() = 0;
    /// The DICOM viewer of the imaging section, also when that section last showed the
    /// teaching NIfTI view.
    virtual void showDICOM() = 0;
    /// The screen of the neurosurgical directions ("Направления").
    virtual void showSpecialties() = 0;

    /// The cabinet block of one case card, a new widget under `parent`.
    virtual QWidget* makeCabinetBlock(const PatientRehearsal& patient, QWidget* parent) = 0;
    /// Opens an http or https address in the user's browser.
    virtual void openInBrowser(const QUrl& address) = 0;
};

}  // namespace varnholt
