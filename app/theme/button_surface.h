#pragma once
// The surface every themed button is drawn on: the plain and prominent buttons of the
// whole program and the rows of the section sidebar. The colours are pure functions of
// the button's state, so each rule is one row of a table.
#include <QColor>
#include <QRectF>

#include <optional>

#include "theme/theme_fonts.h"

class QAbstractButton;
class QPainter;

namespace varnholt {

/// The control sizes a screen can give its buttons.
enum class ControlSize { mini, small, regular, large, extraLarge };

/// Label font, insets (each side) and corner radius of a button of one control size.
struct ButtonMetrics {
    TextStyle font;
    int horizontalInset;
    int verticalInset;
    qreal radius;
    friend bool operator==(const ButtonMetrics&, const ButtonMetrics&) = default;
};
ButtonMetrics buttonMetrics(ControlSize size);

/// Everything the surface colours depend on.
struct ButtonSurfaceState {
    bool prominent = false;
    bool pressed = false;
    bool destructive = false;
    bool sidebar = false;  // a sidebar row: transparent at rest
    bool enabled = true;
    bool focused = false;  // keyboard focus
    bool hovered = false;
    bool increasedContrast = false;
};

/// Fill, label colour ("ink"), border colour and border width.
struct SurfaceColours {
    QColor fill;
    QColor ink;
    QColor edge;
    qreal borderWidth = 1;
    friend bool operator==(const SurfaceColours&, const SurfaceColours&) = default;
};
SurfaceColours buttonSurface(const ButtonSurfaceState& state);

/// The keyboard-focus ring a prominent button draws inside its edge, so that the focus
/// shows on the light fill and not only as a dark border against a dark ground.
struct FocusRing {
    QColor colour;
    qreal width;
    qreal inset;  // from the button's bounds to the ring's outer side
    friend bool operator==(const FocusRing&, const FocusRing&) = default;
};
/// The ring of an enabled, focused prominent button that is not a sidebar row; none otherwise.
std::optional<FocusRing> focusRing(const ButtonSurfaceState& state);
/// Strokes `ring` inside `rect`, following a button corner of `radius`.
void paintFocusRing(QPainter& painter, const QRectF& rect, const FocusRing& ring, qreal radius);

/// The state of `button` (pressed, enabled, keyboard focus, the theme's contrast), drawn
/// prominent or not and hovered or not as its owner says; neither destructive nor a
/// sidebar row.
ButtonSurfaceState buttonSurfaceState(const QAbstractButton& button, bool prominent, bool hovered);

/// The five colours of the button surface that are not in the palette.
namespace surface_colours {
QColor hoveredProminentFill();
QColor pressedPlainFill();
QColor hoveredPlainFill();
QColor destructiveProminentInk();
QColor destructivePlainInk();
}  // namespace surface_colours

/// Fills `rect` with `fill` in a rounded rectangle of `radius` and strokes the border
/// inside its bounds (inset by half the width), butt caps, mitre joins. A transparent
/// fill or edge draws nothing for that layer.
void paintSurface(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& edge, qreal borderWidth,
                  qreal radius);

/// Durations of the surface's animations (ease-out), in milliseconds.
inline constexpr int kHoverAnimationMs = 120;
inline constexpr int kPressAnimationMs = 80;

}  // namespace varnholt
