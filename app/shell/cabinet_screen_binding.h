#pragma once
// The cabinet screens on the root model.
#include <QObject>

#include "cabinet_screen/cabinet_screen_model.h"

class QWidget;

namespace varnholt {

class LabModel;
struct PatientRehearsal;

/// The cabinet screens' view of `model`: its cabinet workspace, case store and DICOM
/// viewer, its sections, the user's browser through the desktop and the program's bundle. `model` must outlive it.
class LabCabinetScreenModel final : public QObject, public CabinetScreenModel {
    Q_OBJECT

public:
    explicit LabCabinetScreenModel(LabModel* model, QObject* parent = nullptr) : QObject(parent), model_(model) {}

    CabinetWorkspace& cabinet() override;
    PatientWorkspace& patients() override;
    CabinetViewer viewer() override;
    bool cabinetShown() const override;
    void showCabinet() override;
    void showPatients() override;
    /// Anything but an http or https address with a host is refused.
    void openInBrowser(const QUrl& address) override;
    ResourceLocator resources() override;

private:
    LabModel* model_;
};

/// The screen of the cabinet section over `model`.
QWidget* makeCabinetScreen(LabModel* model, QWidget* parent);
/// The cabinet block of the case card of `patient` over `model`.
QWidget* makeCabinetLinksBlock(LabModel* model, const PatientRehearsal& patient, QWidget* parent);

}  // namespace varnholt
