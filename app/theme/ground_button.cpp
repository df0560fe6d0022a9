/*
 * Draws a rounded ground whose colour follows hover and press, with an edge for focus. event()
 * passes each event to the base class and then to the animator; the callback given to the animator
 * runs refresh(), which sends the colours for the current state back through moveTo().
 * paintEvent() draws what the animator shows at that moment.
 */
#include "theme/ground_button.h"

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
    // Objects that are not widgets, such as layouts, are left as they are but still searched.
    for (QObject* child : object->children()) passPointerThrough(child);
}

/// `overlay` laid over `ground` (source over).
QColor laidOver(const QColor& ground, const QColor& overlay) {
    // White at 0.06 over an opaque channel of 0.5 gives 0.06 + 0.5 * 0.94 = 0.53. Over a fully
    // transparent ground `under` is 0 and the overlay comes out unchanged.
    const qreal top = overlay.alphaF();
    const qreal under = ground.alphaF() * (1 - top);
    const qreal alpha = top + under;
    // Two transparent colours would make mix() divide by zero.
    if (alpha <= 0) return Qt::transparent;
    auto mix = [&](qreal upper, qreal lower) { return (upper * top + lower * under) / alpha; };
    return QColor::fromRgbF(mix(overlay.redF(), ground.redF()), mix(overlay.greenF(), ground.greenF()),
                            mix(overlay.blueF(), ground.blueF()), alpha);
}

QColor whiteAt(qreal opacity) {
    QColor white(Qt::white);
    white.setAlphaF(opacity);
    return white;
}

constexpr qreal kHoverBrightening = 0.03;
constexpr qreal kPressBrightening = 0.06;

}  // namespace

GroundColours brighteningGround(const QColor& rest) {
    return {rest, laidOver(rest, whiteAt(kHoverBrightening)), laidOver(rest, whiteAt(kPressBrightening))};
}

GroundButton* makeRowButton(const QColor& rest, qreal radius, QWidget* parent) {
    auto* row = new GroundButton(brighteningGround(rest), radius, parent);
    row->setCursor(Qt::PointingHandCursor);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return row;
}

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
    // Down wins over hover, and a disabled button shows its rest colour even under the pointer.
    if (isDown()) return ground_.pressed;
    return animator_.hovered() && isEnabled() ? ground_.hovered : ground_.rest;
}

void GroundButton::refresh(int durationMs) {
    QColor edge = CorvasseTheme::mint();
    // Without focus the edge keeps its hue and width and only its opacity drops to 0, so gaining
    // focus changes nothing but the opacity.
    edge.setAlphaF(hasFocus() ? 0.7f : 0.0f);
    animator_.moveTo(SurfaceColours{groundNow(), CorvasseTheme::text(), edge, 1}, durationMs);
}

void GroundButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const SurfaceColours& shown = animator_.shown();
    paintSurface(painter, QRectF(rect()), shown.fill, shown.edge, shown.borderWidth, radius_);
}

bool GroundButton::event(QEvent* event) {
    if (event->type() == QEvent::ChildAdded) passPointerThrough(static_cast<QChildEvent*>(event)->child());
    const bool handled = QAbstractButton::event(event);
    // Comes after the base class, which updates the down state that groundNow() reads; before it,
    // a press would still look like hover.
    animator_.follow(*event);
    return handled;
}

}  // namespace varnholt
