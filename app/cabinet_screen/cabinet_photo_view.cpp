/*
 * Works out at each paint where the photo fits and draws it there with smoothing, so a resize has
 * no stored geometry to update.
 */
#include "cabinet_screen/cabinet_photo_view.h"

#include <QPainter>

namespace varnholt {

CabinetPhotoView::CabinetPhotoView(QImage photo, QWidget* parent) : QWidget(parent), photo_(std::move(photo)) {
    setObjectName(QStringLiteral("cabinetPhotoView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A 4000 × 3000 photo in an 800 × 800 widget becomes 800 × 600 at (0, 100); smaller photos are
// enlarged. No photo or no room gives an empty rectangle, which paintEvent skips.
QRect CabinetPhotoView::photoArea() const {
    if (photo_.isNull() || width() <= 0 || height() <= 0) return {};
    QSize shown = photo_.size();
    shown.scale(size(), Qt::KeepAspectRatio);
    // A 5000 × 1 photo in a 400 × 300 widget would come out 0 high and not be drawn; this keeps
    // one pixel.
    shown = shown.expandedTo(QSize(1, 1));
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void CabinetPhotoView::paintEvent(QPaintEvent*) {
    const QRect area = photoArea();
    if (area.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, photo_);
}

}  // namespace varnholt
