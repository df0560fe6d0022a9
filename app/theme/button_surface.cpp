/*
 * Derives a button's look from a plain state value and paints it. buttonSurfaceState reads a live
 * button, buttonSurface combines the results of fillOf, inkOf and edgeOf, and paintSurface draws
 * fill and border; focusRing and paintFocusRing add the inner ring through the same painter. In
 * the three colour helpers the order of the tests is the priority of the states, so moving a line
 * changes which state wins.
 */
#include "theme/button_surface.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "theme/corvasse_theme.h"

namespace varnholt {

namespace surface_colours {
QColor hoveredProminentFill() {
    static const QColor c = QColor::fromRgbF(0.8f, 0.96f, 0.88f);
    return c;
}
QColor pressedPlainFill() {
    static const QColor c = QColor::fromRgbF(0.145f, 0.36f, 0.3f);
    return c;
}
QColor hoveredPlainFill() {
    static const QColor c = QColor::fromRgbF(0.125f, 0.305f, 0.25f);
    return c;
}
QColor destructiveProminentInk() {
    static const QColor c = QColor::fromRgbF(0.43f, 0.06f, 0.07f);
    return c;
}
QColor destructivePlainInk() {
    static const QColor c = QColor::fromRgbF(1.0f, 0.77f, 0.75f);
    return c;
}
}  // namespace surface_colours

ButtonMetrics buttonMetrics(ControlSize size) {
    switch (size) {
        case ControlSize::mini:
        case ControlSize::small:
            return {TextStyle::caption, 7, 4, 6};
        case ControlSize::regular:
        case ControlSize::large:
        case ControlSize::extraLarge:
            break;
    }
    // Regular and larger sizes share these values; they also serve as the fallback for a value
    // outside the enum.
    return {TextStyle::callout, 10, 7, 8};
}

namespace {

QColor fillOf(const ButtonSurfaceState& s) {
    using namespace surface_colours;
    // Disabled beats everything, and pressed beats hovered: a plain button held down under the
    // pointer gets the pressed fill. The sidebar flag matters only at rest, and destructive does
    // not touch the fill.
    if (!s.enabled) return CorvasseTheme::field();
    if (s.pressed) return s.prominent ? CorvasseTheme::accent() : pressedPlainFill();
    if (s.hovered) return s.prominent ? hoveredProminentFill() : hoveredPlainFill();
    if (s.sidebar) return s.prominent ? CorvasseTheme::mint() : QColor(Qt::transparent);
    return s.prominent ? CorvasseTheme::mint() : CorvasseTheme::panel();
}

QColor inkOf(const ButtonSurfaceState& s) {
    using namespace surface_colours;
    if (!s.enabled) return CorvasseTheme::muted();
    // Tested after the disabled case, so a disabled destructive button is muted like the others.
    // Hover and press leave the ink alone.
    if (s.destructive) return s.prominent ? destructiveProminentInk() : destructivePlainInk();
    return s.prominent ? CorvasseTheme::base() : CorvasseTheme::text();
}

QColor edgeOf(const ButtonSurfaceState& s) {
    const bool emphasised = s.focused || s.pressed || s.increasedContrast;
    if (!s.enabled) return CorvasseTheme::line();
    // Comes before the hover and sidebar tests, so a focused sidebar row shows a border although
    // it has none at rest, and a focused plain button under the pointer gets mint, not accent.
    if (emphasised) return s.prominent ? CorvasseTheme::base() : CorvasseTheme::mint();
    if (s.hovered) return s.prominent ? CorvasseTheme::panel() : CorvasseTheme::accent();
    if (s.sidebar) return QColor(Qt::transparent);
    return s.prominent ? CorvasseTheme::mint() : CorvasseTheme::line();
}

}  // namespace

SurfaceColours buttonSurface(const ButtonSurfaceState& state) {
    // Pressing alone never widens the border.
    const qreal width = (state.focused || state.increasedContrast) ? 2 : 1;
    return {fillOf(state), inkOf(state), edgeOf(state), width};
}

std::optional<FocusRing> focusRing(const ButtonSurfaceState& state) {
    // Measured inwards from the bounds, the border covers 0 to 2, the fill shows from 2 to 4 and
    // the ring covers 4 to 6.
    if (!state.prominent || !state.focused || !state.enabled || state.sidebar) return std::nullopt;
    // Inside the dark 2-point border, a strip of the fill, then a dark ring as wide.
    return FocusRing{CorvasseTheme::base(), 2, 4};
}

void paintFocusRing(QPainter& painter, const QRectF& rect, const FocusRing& ring, qreal radius) {
    const QRectF inner = rect.adjusted(ring.inset, ring.inset, -ring.inset, -ring.inset);
    // A button no larger than twice the inset in either direction has no room for the ring, and
    // nothing is drawn.
    if (inner.isEmpty()) return;
    // The radius shrinks by the inset to keep the corners concentric: 8 becomes 4 and 6 becomes 2,
    // never below zero.
    paintSurface(painter, inner, Qt::transparent, ring.colour, ring.width, qMax<qreal>(0, radius - ring.inset));
}

ButtonSurfaceState buttonSurfaceState(const QAbstractButton& button, bool prominent, bool hovered) {
    // Hover comes from the caller, while contrast is read from the theme on each call, so a
    // changed setting counts from the next call on.
    return {.prominent = prominent,
            .pressed = button.isDown(),
            .enabled = button.isEnabled(),
            .focused = button.hasFocus(),
            .hovered = hovered,
            .increasedContrast = themeAccessibility().increasedContrast};
}

void paintSurface(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& edge, qreal borderWidth,
                  qreal radius) {
    // Paired with the restore below, so the caller's pen, brush and render hints survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (fill.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(rect, radius, radius);
        painter.fillPath(shape, fill);
    }
    if (edge.alpha() > 0 && borderWidth > 0) {
        // A pen is centred on its path, so the path moves in by half the width to keep the stroke
        // inside `rect`: with a border of 2 and a radius of 8 the path is inset by 1 and has a
        // radius of 7.
        const qreal half = borderWidth / 2;
        const QRectF inner = rect.adjusted(half, half, -half, -half);
        QPen pen(edge, borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal innerRadius = qMax<qreal>(0, radius - half);
        painter.drawRoundedRect(inner, innerRadius, innerRadius);
    }
    painter.restore();
}

}  // namespace varnholt
