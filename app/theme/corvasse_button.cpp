#include "theme/corvasse_button.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "theme/theme_fonts.h"
#include "theme/symbol_icon.h"

namespace varnholt {

namespace {

constexpr int kSymbolSpacing = 6;

int symbolSide(const QFontMetrics& metrics) { return metrics.height(); }

/// The room the symbol takes before the text, its spacing included.
int symbolRoom(const QFontMetrics& metrics, const QString& symbolName, const QString& text) {
    if (symbolName.isEmpty()) return 0;
    return symbolSide(metrics) + (text.isEmpty() ? 0 : kSymbolSpacing);
}

constexpr int kWrapFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
constexpr int kUnbounded = 1'000'000;  // a height nothing reaches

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

void CorvasseButton::setWordWrap(bool wrap) {
    if (wordWrap_ == wrap) return;
    wordWrap_ = wrap;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wrap);
    if (wrap) {
        // Narrower than the one-line label, down to the longest word, and as tall as the lines need.
        policy.setHorizontalPolicy(QSizePolicy::Preferred);
        policy.setVerticalPolicy(QSizePolicy::Minimum);
    }
    setSizePolicy(policy);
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
    ButtonSurfaceState state = buttonSurfaceState(*this, prominent_, animator_.hovered());
    state.destructive = destructive_;
    return state;
}

void CorvasseButton::refresh(int durationMs) { animator_.moveTo(buttonSurface(surfaceState()), durationMs); }

QSize CorvasseButton::labelSize(int width) const {
    const QFontMetrics metrics(font());
    const int symbol = symbolRoom(metrics, symbolName_, text());
    QSize textSize(text().isEmpty() ? 0 : metrics.horizontalAdvance(text()), metrics.height());
    if (wordWrap_ && width >= 0 && !text().isEmpty() && textSize.width() > width - symbol)
        textSize =
            metrics.boundingRect(QRect(0, 0, std::max(1, width - symbol), kUnbounded), kWrapFlags, text()).size();
    return {symbol + textSize.width(), std::max(metrics.height(), textSize.height())};
}

int CorvasseButton::labelWidth(int width) const { return width - 2 * buttonMetrics(controlSize_).horizontalInset; }

QSize CorvasseButton::sizeHint() const {
    const ButtonMetrics metrics = buttonMetrics(controlSize_);
    return labelSize() + QSize(2 * metrics.horizontalInset, 2 * metrics.verticalInset);
}

QSize CorvasseButton::minimumSizeHint() const {
    if (!wordWrap_) return sizeHint();
    // Down to the longest word (and the symbol) on a line of its own.
    const QFontMetrics metrics(font());
    int longest = 0;
    for (const QString& word : text().split(u' ', Qt::SkipEmptyParts))
        longest = std::max(longest, metrics.horizontalAdvance(word));
    const ButtonMetrics insets = buttonMetrics(controlSize_);
    return QSize(symbolRoom(metrics, symbolName_, text()) + longest + 2 * insets.horizontalInset,
                 metrics.height() + 2 * insets.verticalInset);
}

int CorvasseButton::heightForWidth(int width) const {
    if (!wordWrap_) return -1;
    return labelSize(labelWidth(width)).height() + 2 * buttonMetrics(controlSize_).verticalInset;
}

void CorvasseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const SurfaceColours& colours = animator_.shown();
    paintSurface(painter, QRectF(rect()), colours.fill, colours.edge, colours.borderWidth,
                 buttonMetrics(controlSize_).radius);
    if (const std::optional<FocusRing> ring = focusRing(surfaceState()))
        paintFocusRing(painter, QRectF(rect()), *ring, buttonMetrics(controlSize_).radius);

    const QFontMetrics metrics(font());
    const QSize label = labelSize(labelWidth(width()));
    QPoint origin(std::max(0, (width() - label.width()) / 2), (height() - label.height()) / 2);
    if (!symbolName_.isEmpty()) {
        const int side = symbolSide(metrics);
        painter.drawPixmap(origin, symbolPixmap(symbolName_, QSize(side, side), colours.ink, devicePixelRatioF()));
        origin.rx() += side + kSymbolSpacing;
    }
    if (!text().isEmpty()) {
        painter.setPen(colours.ink);
        painter.setFont(font());
        if (wordWrap_ && label.height() > metrics.height()) {
            const int textWidth = label.width() - symbolRoom(metrics, symbolName_, text());
            painter.drawText(QRect(origin, QSize(textWidth, label.height())), kWrapFlags, text());
        } else {
            const QRect textRect(origin, QSize(width() - origin.x(), label.height()));
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                             metrics.elidedText(text(), Qt::ElideRight, textRect.width()));
        }
    }
}

bool CorvasseButton::event(QEvent* event) {
    const bool handled = QPushButton::event(event);
    animator_.follow(*event);
    return handled;
}

CorvasseButton* makeSmallButton(const QString& title, const QString& symbol, QWidget* parent) {
    auto* button = new CorvasseButton(title, symbol, parent);
    button->setControlSize(ControlSize::small);
    return button;
}

}  // namespace varnholt
