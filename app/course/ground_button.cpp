/*
 * Draws a rounded button whose fill and edge come from an animator. A new ground calls refresh
 * directly, and the animator, which is shown each event, is given refresh as its callback; refresh
 * works out the target colours from the present state, and paintEvent only draws what the animator
 * shows at that moment.
 */
#include "course/ground_button.h"

#include <QChildEvent>
#include <QPainter>

#include "theme/button_surface.h"
#include "theme/corvasse_theme.h"

namespace varnholt {

namespace {

/// Content widgets let the pointer through to the button, their own children too.
void passPointerThrough(QObject* object) {
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        widget->setFocusPolicy(Qt::NoFocus);
    }
    for (QObject* child : object->children()) passPointerThrough(child);
}

}  // namespace

GroundButton::GroundButton(const GroundColours& ground, qreal radius, QWidget* parent)
    : QAbstractButton(parent),
      ground_(ground),
      radius_(radius),
      animator_(
          this, [this](int durationMs) { refresh(durationMs); }, 0) {
    setAttribute(Qt::WA_Hover, true);
    setFocusPolicy(Qt::TabFocus);  // the edge marks keyboard focus, not the last click
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    refresh(0);
}

void GroundButton::setGround(const GroundColours& ground) {
    if (ground_ == ground) return;
    ground_ = ground;
    refresh(0);
}

QColor GroundButton::groundNow() const {
    // Pressed wins over hovered and hovered over rest; a disabled button does not take the hovered
    // colour.
    if (isDown()) return ground_.pressed;
    return animator_.hovered() && isEnabled() ? ground_.hovered : ground_.rest;
}

void GroundButton::refresh(int durationMs) {
    QColor edge = CorvasseTheme::mint();
    // The unfocused edge is the same mint at opacity 0, so gaining focus changes only the opacity.
    edge.setAlphaF(hasFocus() ? 0.7f : 0.0f);
    animator_.moveTo(SurfaceColours{groundNow(), CorvasseTheme::text(), edge, 1}, durationMs);
}

void GroundButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const SurfaceColours& shown = animator_.shown();
    paintSurface(painter, QRectF(rect()), shown.fill, shown.edge, shown.borderWidth, radius_);
}

bool GroundButton::event(QEvent* event) {
    // Catches children as they are added, so callers can fill the button without marking each
    // label themselves.
    if (event->type() == QEvent::ChildAdded) passPointerThrough(static_cast<QChildEvent*>(event)->child());
    const bool handled = QAbstractButton::event(event);
    // Runs after the base class has handled the event, so groundNow reads an isDown() that is
    // already up to date.
    animator_.follow(*event);
    return handled;
}

}  // namespace varnholt
