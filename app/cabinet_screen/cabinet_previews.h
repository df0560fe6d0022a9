#pragma once
// The cabinet screen's two preview windows, each open exactly while the workspace holds
// what it shows: a received photo, fixed at 880 × 690, or a received PDF, at least
// 760 × 620. Dismissing a window by any means clears the workspace's photo or document;
// the workspace clearing it closes the window.
#include <QObject>
#include <QPointer>
#include <QSize>

#include "cabinet_screen/cabinet_preview_window.h"

namespace varnholt {

class CabinetWorkspace;

class CabinetPreviews final : public QObject {
    Q_OBJECT

public:
    static constexpr QSize kPhotoSize{880, 690};
    static constexpr QSize kDocumentMinimum{760, 620};

    /// The windows open over `screen`.
    CabinetPreviews(CabinetWorkspace& cabinet, QWidget& screen);

    CabinetPreviewWindow* photoWindow() const { return photo_; }
    CabinetPreviewWindow* documentWindow() const { return document_; }

private:
    void followPhoto();
    void followDocument();

    CabinetWorkspace& cabinet_;
    QWidget& screen_;
    QPointer<CabinetPreviewWindow> photo_;
    QPointer<CabinetPreviewWindow> document_;
};

}  // namespace varnholt
