/*
 * Keeps a field screen laid over the whole DICOM screen while the workspace shows its field. Both
 * workspace signals lead to refresh(), which compares the wanted state with the present one and
 * creates, replaces or removes the field screen. The viewer parts are disabled exactly when one is
 * created and enabled again in remove(), so the two steps must stay paired.
 */
#include "dicom_screen/dicom_field_overlay.h"

#include <QEvent>

#include "workspace/dicom_workspace.h"

namespace varnholt {

DICOMFieldOverlay::DICOMFieldOverlay(DICOMWorkspace* workspace, QWidget* screen, std::vector<QWidget*> viewer,
                                     Factory make)
    : QObject(screen), workspace_(workspace), screen_(screen), viewer_(std::move(viewer)), make_(std::move(make)) {
    connect(workspace_, &DICOMWorkspace::showFieldChanged, this, &DICOMFieldOverlay::refresh);
    connect(workspace_, &DICOMWorkspace::studyGenerationChanged, this, &DICOMFieldOverlay::refresh);
    screen_->installEventFilter(this);
    refresh();
}

void DICOMFieldOverlay::refresh() {
    if (!workspace_->showField()) {
        remove();
        return;
    }
    if (!make_) {
        workspace_->closeField();
        return;
    }
    // Either signal may arrive while the right field screen is already up; only a changed
    // generation replaces it.
    if (fieldScreen_ && generation_ == workspace_->studyGeneration()) return;
    remove();
    generation_ = workspace_->studyGeneration();
    fieldScreen_ = make_(screen_);
    for (QWidget* part : viewer_) part->setEnabled(false);
    fieldScreen_->setGeometry(screen_->rect());
    fieldScreen_->raise();
    fieldScreen_->show();
    fieldScreen_->setFocus();
}

void DICOMFieldOverlay::remove() {
    if (!fieldScreen_) return;
    // The field may close from inside the field screen (its back button, a stage
    // callback), so the screen goes away once the event loop is back.
    fieldScreen_->hide();
    fieldScreen_->deleteLater();
    // Cleared at once, so fieldScreen() reports null and refresh() can make a successor while the
    // old widget still awaits deletion.
    fieldScreen_ = nullptr;
    for (QWidget* part : viewer_) part->setEnabled(true);
}

bool DICOMFieldOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == screen_ && event->type() == QEvent::Resize && fieldScreen_)
        fieldScreen_->setGeometry(screen_->rect());
    return QObject::eventFilter(watched, event);
}

}  // namespace varnholt
