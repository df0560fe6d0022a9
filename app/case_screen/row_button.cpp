/*
 * Paints a clickable row as a rounded ground, a light veil under the pointer or with keyboard
 * focus, and a focus outline on top.
 */
#include "case_screen/row_button.h"

#include <QPainter>

#include "theme/corvasse_theme.h"
#include "theme/rounded_panel.h"

namespace varnholt {

namespace {

constexpr qreal kHoverOpacity = 0.03;

}  // namespace

RowButton::RowButton(const QColor& ground, qreal radius, QWidget* parent)
    : QAbstractButton(parent), ground_(ground), radius_(radius) {
    // Makes Qt repaint on enter and leave, which the underMouse test in paintEvent relies on.
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void RowButton::setGround(const QColor& ground) {
    if (ground_ == ground) return;
    ground_ = ground;
    update();
}

// Mouse events pass through the child to the button beneath.
void RowButton::decorate(QWidget* child) { child->setAttribute(Qt::WA_TransparentForMouseEvents); }

void RowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (ground_.alpha() > 0) paintRoundedGround(painter, area, radius_, ground_);
    if (underMouse() || hasFocus()) {
        QColor hover(Qt::white);
        // Pressing doubles the veil from 0.03 to 0.06.
        hover.setAlphaF(isDown() ? 2 * kHoverOpacity : kHoverOpacity);
        paintRoundedGround(painter, area, radius_, hover);
    }
    if (hasFocus()) {
        painter.setPen(QPen(CorvasseTheme::mint(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area, radius_, radius_);
    }
}

}  // namespace varnholt
