/*
 * Follows the workspace's side value by creating or dropping a child lightbox. The constructor
 * runs the same refresh as the change signal, so a host built while the side is already positive
 * shows a lightbox at once.
 */
#include "panels/dicom_lightbox_host.h"

#include <QVBoxLayout>

#include "panels/dicom_lightbox.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

DICOMLightboxHost::DICOMLightboxHost(DICOMWorkspace* workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(workspace_, &DICOMWorkspace::lightboxChanged, this, &DICOMLightboxHost::refresh);
    refresh();
}

void DICOMLightboxHost::refresh() {
    const bool open = workspace_->lightbox() > 0;
    if (open && !lightbox_) {
        lightbox_ = new DICOMLightbox(workspace_, this);
        layout()->addWidget(lightbox_);
    } else if (!open && lightbox_) {
        // The lightbox may be closing itself from one of its own event handlers.
        lightbox_->hide();
        // Deletion waits for the event loop, but the pointer is cleared now, so reopening before
        // then builds a new lightbox.
        lightbox_->deleteLater();
        lightbox_ = nullptr;
    }
    setVisible(open);
}

}  // namespace varnholt
