#pragma once
// The navigator of a zoomed canvas: the whole image in miniature, oriented as on the
// canvas, with a yellow rectangle around the part the panel shows. It takes at most a
// quarter of the panel each way and at most 106 × 86 points.
#include <QAbstractButton>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "canvas/dicom_viewport.h"

class QPainter;

namespace varnholt {

/// What the navigator shows.
struct DICOMOverview {
    QImage bitmap;  // the canvas's display bitmap
    DICOMViewport viewport{{}, {}, 0};
    int rotation = 0;      // degrees, the pane's rotation
    bool mirrorX = false;  // the pane's horizontal flip
    bool mirrorY = false;  // the pane's vertical flip, exclusive-or the automatic one
    double zoom = 1;
    QPointF pan;  // the canvas's pan before clamping
};

/// The miniature's size and the visible rectangle in its coordinates.
struct DICOMOverviewLayout {
    QSizeF size;
    QRectF visible;
};
DICOMOverviewLayout overviewLayout(const DICOMOverview& overview);

/// Paints the navigator with its top-left corner at the origin: the black frame of the
/// miniature's size, the image turned and mirrored as on the canvas, the visible
/// rectangle in yellow and a white outline.
void paintOverview(QPainter& painter, const DICOMOverview& overview);

/// The button in the canvas's bottom-trailing corner that shows the navigator; clicking
/// it fits the image back into the panel.
class DICOMOverviewButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit DICOMOverviewButton(QWidget* parent);

    /// Shows `overview`, sized to its miniature.
    void present(DICOMOverview overview);
    const DICOMOverview& overview() const { return overview_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DICOMOverview overview_;
};

}  // namespace varnholt
