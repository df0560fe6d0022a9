#pragma once
// What the case screens use of the root model, bound by the shell: the case store, the
// diagnosis catalogues, the window's section and the user's browser.
#include <QUrl>

namespace varnholt {

class DiagnosisWorkspace;
class PatientWorkspace;

class CaseScreenModel {
public:
    virtual ~CaseScreenModel() = default;

    virtual PatientWorkspace& patients() = 0;
    /// Made and loaded on first use.
    virtual DiagnosisWorkspace& diagnoses() = 0;
    /// Switches the window to the case screen ("Операции"); nothing when it is shown.
    virtual void showPatients() = 0;
    /// Opens an http or https address in the user's browser.
    virtual void openInBrowser(const QUrl& address) = 0;
};

}  // namespace varnholt
