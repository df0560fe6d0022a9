#include "theme/corvasse_input.h"

#include <QEvent>
#include <QPainter>

#include "theme/corvasse_theme.h"
#include "theme/surface_animator.h"

namespace varnholt {

namespace {

SurfaceColours coloursOf(const InputSurfaceState& state) {
    const InputBorder border = inputBorder(state);
    return {CorvasseTheme::field(), CorvasseTheme::text(), border.colour, border.width};
}

}  // namespace

CorvasseInput::CorvasseInput(QWidget* parent) : QLineEdit(parent), animator_(new SurfaceAnimator(this)) {
    setProperty("corvasseSurface", true);
    setAttribute(Qt::WA_Hover, true);
    setFrame(false);
    setTextMargins(kInputHorizontalInset, kInputVerticalInset, kInputHorizontalInset, kInputVerticalInset);
    animator_->jumpTo(coloursOf(surfaceState()));
}

InputSurfaceState CorvasseInput::surfaceState() const {
    InputSurfaceState state;
    state.editing = hasFocus();
    state.hovered = hovered_;
    state.enabled = isEnabled();
    state.increasedContrast = themeAccessibility().increasedContrast;
    return state;
}

void CorvasseInput::refresh() { animator_->moveTo(coloursOf(surfaceState()), kHoverAnimationMs); }

void CorvasseInput::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        const SurfaceColours& colours = animator_->shown();
        paintSurface(painter, QRectF(rect()), colours.fill, colours.edge, colours.borderWidth, kInputRadius);
    }
    QLineEdit::paintEvent(event);
}

bool CorvasseInput::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        hovered_ = event->type() == QEvent::HoverEnter;
        refresh();
    }
    return QLineEdit::event(event);
}

void CorvasseInput::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) refresh();
    QLineEdit::changeEvent(event);
}

void CorvasseInput::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    refresh();
}

void CorvasseInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    refresh();
}

}  // namespace varnholt
