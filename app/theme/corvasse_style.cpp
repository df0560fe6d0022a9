/*
 * Paints the panels of framed buttons and line edits with the theme's surfaces and leaves the rest
 * to Fusion. polish() prepares a widget: hover tracking for buttons and line edits, then a cursor
 * and this style as event filter for buttons that do not paint themselves. At paint time the draw
 * overrides turn the option's flags into a surface state, take the colours for it, and either
 * paint and return or fall through to the proxy.
 */
#include "theme/corvasse_style.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include "theme/button_surface.h"
#include "theme/corvasse_theme.h"
#include "theme/input_surface.h"

namespace varnholt {

namespace {

/// The theme's widgets paint their own surfaces; the style leaves them alone.
bool paintsItself(const QWidget* widget) { return widget && widget->property("corvasseSurface").toBool(); }

// A null widget gives false, because qobject_cast passes null through, so drawing without a widget
// ends in Fusion's button panel. An auto-raise tool button also gives false and keeps Fusion's
// look.
bool isThemedButton(const QWidget* widget) {
    if (qobject_cast<const QPushButton*>(widget)) return true;
    const auto* tool = qobject_cast<const QToolButton*>(widget);
    return tool && !tool->autoRaise();
}

// Reads the option and not the widget, so the surface matches the state the caller asked to have
// drawn. Contrast is the exception, since a style option carries no flag for it.
ButtonSurfaceState stateOf(const QStyleOption& option) {
    ButtonSurfaceState state;
    state.enabled = option.state.testFlag(QStyle::State_Enabled);
    state.pressed = option.state.testFlag(QStyle::State_Sunken);
    state.hovered = option.state.testFlag(QStyle::State_MouseOver);
    state.focused = option.state.testFlag(QStyle::State_HasFocus);
    state.increasedContrast = themeAccessibility().increasedContrast;
    return state;
}

}  // namespace

void updateButtonCursor(QWidget* widget) {
    if (widget->isEnabled())
        widget->setCursor(Qt::PointingHandCursor);
    else
        widget->unsetCursor();
}

CorvasseStyle::CorvasseStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void CorvasseStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // With WA_Hover Qt repaints the widget as the pointer enters or leaves; without it the hovered
    // surface would appear only at some later repaint.
    if (isThemedButton(widget) || qobject_cast<QLineEdit*>(widget)) widget->setAttribute(Qt::WA_Hover, true);
    if (isThemedButton(widget) && !paintsItself(widget)) {
        updateButtonCursor(widget);
        // The filter keeps the cursor in step with later enabled changes. A repeated polish() does
        // not double it, as Qt moves a filter that is already installed.
        widget->installEventFilter(this);
    }
}

void CorvasseStyle::unpolish(QWidget* widget) {
    // Needs no check of the widget's kind: Qt ignores the removal of a filter that was not
    // installed.
    widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool CorvasseStyle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        if (auto* widget = qobject_cast<QWidget*>(watched)) updateButtonCursor(widget);
    return QProxyStyle::eventFilter(watched, event);
}

void CorvasseStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    switch (element) {
        case PE_PanelButtonCommand:
        case PE_PanelButtonBevel:
        case PE_PanelButtonTool:
            if (isThemedButton(widget) && !paintsItself(widget)) {
                const SurfaceColours colours = buttonSurface(stateOf(*option));
                paintSurface(*painter, QRectF(option->rect), colours.fill, colours.edge, colours.borderWidth,
                             buttonMetrics(ControlSize::regular).radius);
                return;
            }
            break;
        case PE_PanelLineEdit:
            // Unlike the button case, a null widget is painted here too, because paintsItself() is
            // false for null.
            if (!paintsItself(widget)) {
                InputSurfaceState state;
                state.enabled = option->state.testFlag(State_Enabled);
                state.editing = option->state.testFlag(State_HasFocus);
                state.hovered = option->state.testFlag(State_MouseOver);
                state.increasedContrast = themeAccessibility().increasedContrast;
                const InputBorder border = inputBorder(state);
                paintSurface(*painter, QRectF(option->rect), CorvasseTheme::field(), border.colour, border.width,
                             kInputRadius);
                return;
            }
            break;
        case PE_FrameLineEdit:
            return;  // the panel above draws the border
        case PE_FrameFocusRect:
            if (isThemedButton(widget)) return;  // focus widens the button's own border
            break;
        default:
            break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CorvasseStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (element == CE_PushButtonLabel && !paintsItself(widget)) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            // The option is const and belongs to the caller, so the ink goes into a copy.
            // setColor() without a group sets every colour group, so a disabled label takes its
            // ink from here as well.
            QStyleOptionButton inked(*button);
            const QColor ink = buttonSurface(stateOf(*option)).ink;
            inked.palette.setColor(QPalette::ButtonText, ink);
            QProxyStyle::drawControl(element, &inked, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

}  // namespace varnholt
