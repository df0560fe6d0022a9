#include "theme/corvasse_input.h"

#include <QPainter>

#include "theme/corvasse_theme.h"

namespace varnholt {

namespace {

SurfaceColours coloursOf(const InputSurfaceState& state) {
    const InputBorder border = inputBorder(state);
    return {CorvasseTheme::field(), CorvasseTheme::text(), border.colour, border.width};
}

}  // namespace

CorvasseInput::CorvasseInput(QWidget* parent)
    : QLineEdit(parent),
      animator_(
          this, [this](int durationMs) { refresh(durationMs); }, kHoverAnimationMs) {
    setProperty("corvasseSurface", true);
    setAttribute(Qt::WA_Hover, true);
    setFrame(false);
    setTextMargins(kInputHorizontalInset, kInputVerticalInset, kInputHorizontalInset, kInputVerticalInset);
    refresh(0);
}

InputSurfaceState CorvasseInput::surfaceState() const {
    return inputSurfaceState(hasFocus(), animator_.hovered(), isEnabled());
}

void CorvasseInput::refresh(int durationMs) { animator_.moveTo(coloursOf(surfaceState()), durationMs); }

void CorvasseInput::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        const SurfaceColours& colours = animator_.shown();
        paintSurface(painter, QRectF(rect()), colours.fill, colours.edge, colours.borderWidth, kInputRadius);
    }
    QLineEdit::paintEvent(event);
}

bool CorvasseInput::event(QEvent* event) {
    const bool handled = QLineEdit::event(event);
    animator_.follow(*event);
    return handled;
}

}  // namespace varnholt
