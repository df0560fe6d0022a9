/*
 * Loads a PDF from bytes held in memory and attaches it to the view only once its status is Ready.
 * The bytes feed a buffer, the buffer feeds the document, and the document's status signal leads
 * to the view.
 */
#include "cabinet_screen/cabinet_pdf.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

namespace varnholt {

CabinetPDF::CabinetPDF(QByteArray data, QWidget* parent) : QWidget(parent), data_(std::move(data)) {
    setObjectName(QStringLiteral("cabinetPDF"));
    buffer_ = new QBuffer(&data_, this);
    buffer_->open(QIODevice::ReadOnly);
    document_ = new QPdfDocument(this);
    document_->load(buffer_);
    view_ = new QPdfView(this);
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    view_->setZoomMode(QPdfView::ZoomMode::FitInView);
    const auto showWhenReady = [this] {
        if (document_->status() == QPdfDocument::Status::Ready) view_->setDocument(document_);
    };
    connect(document_, &QPdfDocument::statusChanged, this, showWhenReady);
    // Loading may have finished before the signal was connected, so the status is also checked
    // once directly.
    showWhenReady();
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(view_);
}

CabinetPDF::~CabinetPDF() {
    // The view lets go of the document before the document and its bytes go.
    view_->setDocument(nullptr);
}

// Asks the view, because document_ exists even when loading failed; the answer stays null until
// the status is Ready.
QPdfDocument* CabinetPDF::document() const { return view_->document(); }

}  // namespace varnholt
