/*
 * Paints a rounded ground, an optional outline and a focus ring beneath the children, and takes
 * its size from the layout the caller installs. The colour setters repaint only on a real change,
 * and disabling fades the button together with its children through a graphics effect.
 */
#include "cabinet_screen/cabinet_plain_button.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace varnholt {

namespace {
constexpr qreal kDisabledOpacity = 0.45;
}

CabinetPlainButton::CabinetPlainButton(int cornerRadius, QWidget* parent)
    : QAbstractButton(parent), cornerRadius_(cornerRadius) {
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not give it the focus and so does not bring up the
    // ring.
    setFocusPolicy(Qt::TabFocus);
}

void CabinetPlainButton::setGround(const QColor& ground) {
    if (ground_ == ground) return;
    ground_ = ground;
    update();
}

void CabinetPlainButton::setOutline(const QColor& outline) {
    if (outline_ == outline) return;
    outline_ = outline;
    update();
}

QSize CabinetPlainButton::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(0, 0); }
QSize CabinetPlainButton::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(0, 0); }

void CabinetPlainButton::paintEvent(QPaintEvent*) {
    if (ground_.alpha() == 0 && outline_.alpha() == 0 && !hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    painter.fillPath(path, ground_);
    if (outline_.alpha() != 0) {
        QPainterPath line;
        // Moved half a point inward, the line of width 1 lies wholly inside: across a 100-wide
        // button its centre runs from 0.5 to 99.5 and it covers 0 to 100. Drawn on the edge
        // itself, its outer half would be cut off.
        line.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_, cornerRadius_);
        painter.strokePath(line, QPen(outline_, 1));
    }
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        painter.setPen(QPen(ring, 1.5));
        painter.drawPath(path);
    }
}

void CabinetPlainButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() != QEvent::EnabledChange) return;
    if (isEnabled()) {
        setGraphicsEffect(nullptr);
        return;
    }
    // The widget owns its effect: setting another, or null once it is enabled again, deletes the
    // old one.
    auto* faded = new QGraphicsOpacityEffect(this);
    faded->setOpacity(kDisabledOpacity);
    setGraphicsEffect(faded);
}

void passClicks(QWidget* child) { child->setAttribute(Qt::WA_TransparentForMouseEvents); }

}  // namespace varnholt
