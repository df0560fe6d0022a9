/*
 * Paints the drawing's image with its sites over it and turns a left click into a choice; painting
 * and hit testing both pass the widget's size, so a click is matched at the scale shown.
 */
#include "cabinet_screen/pain_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "cabinet_screen/pain_drawing.h"
#include "cabinet_screen/pain_site_selection.h"

namespace varnholt {

PainPicture::PainPicture(const PainDrawing& drawing, PainSiteSelection& selection, int height, QWidget* parent)
    : QWidget(parent), drawing_(drawing), selection_(selection) {
    setObjectName(QStringLiteral("painPicture"));
    const QSize image = drawing_.image().size();
    // The width follows the image's proportions: an image of 300 by 600 at height 400 gives 200.
    setFixedSize(static_cast<int>(std::lround(double(height) * image.width() / image.height())), height);
    setCursor(Qt::PointingHandCursor);
    connect(&selection_, &PainSiteSelection::siteChanged, this, qOverload<>(&QWidget::update));
}

void PainPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setClipPath(corners);
    painter.drawImage(QRectF(rect()), drawing_.image());
    drawing_.draw(painter, QSizeF(size()), selection_.site());
}

void PainPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // With no site in reach the present choice stays.
    if (const auto site = drawing_.nearest(event->position(), QSizeF(size()))) selection_.setSite(*site);
}

}  // namespace varnholt
