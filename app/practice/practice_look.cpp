#include "practice/practice_look.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/utf8_text.h"
#include "theme/corvasse_theme.h"

namespace varnholt {

QString practiceText(std::string_view utf8) { return platform::utf8Text(utf8); }

QColor practiceOrange() { return CorvasseTheme::orange(); }

QColor eventBannerFill() {
    QColor red(0xFF, 0x45, 0x3A);
    red.setAlphaF(0.8f);
    return red;
}

QColor cardFill() { return QColor(255, 255, 255, qRound(0.04 * 255)); }

QColor systemMint() { return CorvasseTheme::systemMint(); }

QColor chosenToolFill() {
    QColor mint = systemMint();
    mint.setAlphaF(0.18f);
    return mint;
}

QColor fieldGround() { return QColor(0, 0, 0, qRound(0.6 * 255)); }

RoundedPanel::RoundedPanel(const QColor& fill, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), radius_(radius) {}

void paintRoundedGround(QPainter& painter, const QRectF& area, qreal radius, const QColor& fill) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath ground;
    ground.addRoundedRect(area, radius, radius);
    painter.fillPath(ground, fill);
    painter.restore();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRoundedGround(painter, QRectF(rect()), radius_, fill_);
}

}  // namespace varnholt
