#include "practice/practice_look.h"

#include <QPainter>
#include <QPainterPath>

namespace varnholt {

QString practiceText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QColor practiceOrange() { return QColor(0xFF, 0x95, 0x00); }

QColor eventBannerFill() {
    QColor red(0xFF, 0x45, 0x3A);
    red.setAlphaF(0.8f);
    return red;
}

QColor cardFill() { return QColor(255, 255, 255, qRound(0.04 * 255)); }

QColor chosenToolFill() {
    QColor mint(0x63, 0xE6, 0xE2);
    mint.setAlphaF(0.18f);
    return mint;
}

QColor fieldGround() { return QColor(0, 0, 0, qRound(0.6 * 255)); }

RoundedPanel::RoundedPanel(const QColor& fill, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), radius_(radius) {}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.fillPath(shape, fill_);
}

}  // namespace varnholt
