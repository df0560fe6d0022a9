/*
 * Paints a rounded, translucent ground, either through a caller's painter or as the background of
 * a whole widget.
 */
#include "practice/card_frame.h"

#include <QPainter>
#include <QPainterPath>

namespace varnholt {

// The alpha comes to qRound(10.2) = 10 of 255.
QColor cardFill() { return QColor(255, 255, 255, qRound(255 * 0.04)); }

void paintCardGround(QPainter& painter, const QRectF& area, qreal radius) {
    // Saving and restoring the state keeps the antialiasing hint from leaking into the caller's
    // later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath ground;
    ground.addRoundedRect(area, radius, radius);
    painter.fillPath(ground, cardFill());
    painter.restore();
}

CardFrame::CardFrame(qreal radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

void CardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCardGround(painter, QRectF(rect()), radius_);
}

}  // namespace varnholt
