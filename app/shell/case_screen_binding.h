#pragma once
// The case screens on the root model.
#include <QObject>

#include "case_screen/case_screen_model.h"

class QWidget;

namespace varnholt {

class LabModel;

/// The case screens' view of `model`: its case store, its diagnosis catalogues, its
/// section and the user's browser through the desktop. `model` must outlive it.
class LabCaseScreenModel final : public QObject, public CaseScreenModel {
    Q_OBJECT

public:
    explicit LabCaseScreenModel(LabModel* model, QObject* parent = nullptr) : QObject(parent), model_(model) {}

    PatientWorkspace& patients() override;
    DiagnosisWorkspace& diagnoses() override;
    void showPatients() override;
    /// Anything but an http or https address with a host is refused, so no other program
    /// is started through the desktop.
    void openInBrowser(const QUrl& address) override;

private:
    LabModel* model_;
};

/// The screen of the section "Направления" over `model`.
QWidget* makeSpecialtiesScreen(LabModel* model, QWidget* parent);

}  // namespace varnholt
