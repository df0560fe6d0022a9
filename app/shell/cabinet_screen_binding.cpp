/*
 * Connects the cabinet screens to the root model. LabCabinetScreenModel answers their calls from
 * the LabModel it points to and holds no other state. Each factory makes one such model, builds
 * its widget on it and then hands the model to the widget as a child.
 */
#include "shell/cabinet_screen_binding.h"

#include <QDesktopServices>

#include "cabinet_screen/cabinet_links_view.h"
#include "cabinet_screen/cabinet_workspace_view.h"
#include "platform/resource_bundle.h"
#include "shell/lab_model.h"

namespace varnholt {

CabinetWorkspace& LabCabinetScreenModel::cabinet() { return *model_->cabinet(); }

PatientWorkspace& LabCabinetScreenModel::patients() { return *model_->patients(); }

CabinetViewer LabCabinetScreenModel::viewer() { return model_->cabinetViewer(); }

bool LabCabinetScreenModel::cabinetShown() const { return model_->section() == LabSection::cabinet; }

void LabCabinetScreenModel::showCabinet() { model_->setSection(LabSection::cabinet); }

void LabCabinetScreenModel::showPatients() { model_->setSection(LabSection::patients); }

ResourceLocator LabCabinetScreenModel::resources() { return resourceLocator(model_->resources()); }

void LabCabinetScreenModel::openInBrowser(const QUrl& address) {
    const bool web = address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
    // QUrl keeps schemes in lower case, so "HTTPS" passes too; "https:page" has the scheme but no
    // host and is dropped without a sign to the caller.
    if (web && !address.host().isEmpty()) QDesktopServices::openUrl(address);
}

QWidget* makeCabinetScreen(LabModel* model, QWidget* parent) {
    auto* cabinetModel = new LabCabinetScreenModel(model);
    auto* screen = new CabinetWorkspaceView(*cabinetModel, parent);
    // The model goes with the screen, after the screen's own children.
    cabinetModel->setParent(screen);
    return screen;
}

QWidget* makeCabinetLinksBlock(LabModel* model, const PatientRehearsal& patient, QWidget* parent) {
    auto* cabinetModel = new LabCabinetScreenModel(model);
    auto* block = new CabinetLinksView(*cabinetModel, patient, parent);
    // Comes last because QObject deletes children in the order they were added, so the block's own
    // widgets go before the model they use.
    cabinetModel->setParent(block);
    return block;
}

}  // namespace varnholt
