#include "cabinet_screen/cabinet_previews.h"

#include <functional>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_pdf.h"
#include "cabinet_screen/cabinet_photo_view.h"
#include "cabinet_screen/cabinet_preview_window.h"

namespace varnholt {

namespace {

/// Opens `window` over the screen; its dismissal by the user runs `dismissed` while
/// `owner` lives.
void present(CabinetPreviewWindow* window, QObject* owner, std::function<void()> dismissed) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QDialog::finished, owner, std::move(dismissed));
    window->open();
}

/// Closes `window`, unless it is closed already, without reporting a dismissal: what it
/// showed is gone or replaced already.
void dismiss(QPointer<CabinetPreviewWindow>& window) {
    if (!window) return;
    CabinetPreviewWindow* closing = window;
    window.clear();
    QObject::disconnect(closing, &QDialog::finished, nullptr, nullptr);
    closing->reject();
}

}  // namespace

CabinetPreviews::CabinetPreviews(CabinetWorkspace& cabinet, QWidget& screen)
    : QObject(&screen), cabinet_(cabinet), screen_(screen) {
    connect(&cabinet_, &CabinetWorkspace::previewChanged, this, &CabinetPreviews::followPhoto);
    connect(&cabinet_, &CabinetWorkspace::pdfChanged, this, &CabinetPreviews::followDocument);
    followPhoto();
    followDocument();
}

void CabinetPreviews::followPhoto() {
    const auto& photo = cabinet_.preview();
    if (!photo) return dismiss(photo_);
    // A new photo replaces the one shown.
    dismiss(photo_);
    photo_ = new CabinetPreviewWindow(QStringLiteral("Превью фотографии · без калибровки DICOM"),
                                      QStringLiteral("photo"), new CabinetPhotoView(*photo), &screen_);
    photo_->setFixedSize(kPhotoSize);
    present(photo_, this, [this] {
        photo_.clear();
        cabinet_.closePreview();
    });
}

void CabinetPreviews::followDocument() {
    const auto& pdf = cabinet_.pdf();
    if (!pdf) return dismiss(document_);
    dismiss(document_);
    document_ = new CabinetPreviewWindow(QStringLiteral("Документ Ombrisk"), QStringLiteral("doc.richtext"),
                                         new CabinetPDF(*pdf), &screen_);
    document_->setMinimumSize(kDocumentMinimum);
    present(document_, this, [this] {
        document_.clear();
        cabinet_.closePDF();
    });
}

}  // namespace varnholt
