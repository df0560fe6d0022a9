#include "theme/rounded_panel.h"

#include <QPainter>
#include <QPainterPath>

namespace varnholt {

void paintRoundedGround(QPainter& painter, const QRectF& area, qreal radius, const QColor& fill) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath ground;
    ground.addRoundedRect(area, radius, radius);
    painter.fillPath(ground, fill);
    painter.restore();
}

RoundedPanel::RoundedPanel(const QColor& fill, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), radius_(radius) {}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRoundedGround(painter, QRectF(rect()), radius_, fill_);
}

}  // namespace varnholt
