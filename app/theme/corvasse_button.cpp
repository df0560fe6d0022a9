#include "theme/corvasse_button.h"

#include <QFontMetrics>
#include <QPainter>

#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"

namespace varnholt {

namespace {

constexpr int kSymbolSpacing = 6;

int symbolSide(const QFontMetrics& metrics) { return metrics.height(); }

}  // namespace

CorvasseButton::CorvasseButton(const QString& text, QWidget* parent) : CorvasseButton(text, QString(), parent) {}

CorvasseButton::CorvasseButton(const QString& text, const QString& symbolName, QWidget* parent)
    : QPushButton(text, parent),
      symbolName_(symbolName),
      animator_(
          this, [this](int durationMs) { refresh(durationMs); }, 0) {
    setProperty("corvasseSurface", true);
    setAttribute(Qt::WA_Hover, true);
    setFont(themeFont(buttonMetrics(controlSize_).font, QFont::Medium));
    refresh(0);
}

void CorvasseButton::setProminent(bool prominent) {
    if (prominent_ == prominent) return;
    prominent_ = prominent;
    refresh(0);
}

void CorvasseButton::setDestructive(bool destructive) {
    if (destructive_ == destructive) return;
    destructive_ = destructive;
    refresh(0);
}

void CorvasseButton::setControlSize(ControlSize size) {
    if (controlSize_ == size) return;
    controlSize_ = size;
    setFont(themeFont(buttonMetrics(size).font, QFont::Medium));
    updateGeometry();
    update();
}

void CorvasseButton::setSymbolName(const QString& symbolName) {
    if (symbolName_ == symbolName) return;
    symbolName_ = symbolName;
    updateGeometry();
    update();
}

ButtonSurfaceState CorvasseButton::surfaceState() const {
    ButtonSurfaceState state;
    state.prominent = prominent_;
    state.pressed = isDown();
    state.destructive = destructive_;
    state.enabled = isEnabled();
    state.focused = hasFocus();
    state.hovered = animator_.hovered();
    state.increasedContrast = themeAccessibility().increasedContrast;
    return state;
}

void CorvasseButton::refresh(int durationMs) { animator_.moveTo(buttonSurface(surfaceState()), durationMs); }

QSize CorvasseButton::labelSize() const {
    const QFontMetrics metrics(font());
    int width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    if (!symbolName_.isEmpty()) width += symbolSide(metrics) + (text().isEmpty() ? 0 : kSymbolSpacing);
    return {width, metrics.height()};
}

QSize CorvasseButton::sizeHint() const {
    const ButtonMetrics metrics = buttonMetrics(controlSize_);
    return labelSize() + QSize(2 * metrics.horizontalInset, 2 * metrics.verticalInset);
}

QSize CorvasseButton::minimumSizeHint() const { return sizeHint(); }

void CorvasseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const SurfaceColours& colours = animator_.shown();
    paintSurface(painter, QRectF(rect()), colours.fill, colours.edge, colours.borderWidth,
                 buttonMetrics(controlSize_).radius);

    const QFontMetrics metrics(font());
    const QSize label = labelSize();
    QPoint origin((width() - label.width()) / 2, (height() - label.height()) / 2);
    if (!symbolName_.isEmpty()) {
        const int side = symbolSide(metrics);
        painter.drawPixmap(origin, symbolPixmap(symbolName_, QSize(side, side), colours.ink, devicePixelRatioF()));
        origin.rx() += side + kSymbolSpacing;
    }
    if (!text().isEmpty()) {
        painter.setPen(colours.ink);
        painter.setFont(font());
        const QRect textRect(origin, QSize(width() - origin.x(), label.height()));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                         metrics.elidedText(text(), Qt::ElideRight, textRect.width()));
    }
}

bool CorvasseButton::event(QEvent* event) {
    const bool handled = QPushButton::event(event);
    animator_.follow(*event);
    return handled;
}

}  // namespace varnholt
