/*
 * Draws the tile itself instead of using a style. Its geometry rests on captionSize and
 * contentHeight, which the size hints and heightForWidth share, so layout and painting agree on
 * where the caption wraps. Its colours go through the animator: refresh turns the current surface
 * state into target colours, and paintEvent draws whatever the animator shows at that moment.
 */
#include "theme/action_icon.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <utility>

#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

// Used for measuring and for drawing alike; if the two differed, the caption could wrap onto more
// lines than were reserved.
constexpr int kCaptionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kUnbounded = 1'000'000;  // a width or height nothing reaches

}  // namespace

ActionIcon::ActionIcon(const QString& title, const QString& systemImage, bool accent, std::function<void()> action,
                       QWidget* parent)
    : QAbstractButton(parent),
      title_(title),
      systemImage_(systemImage),
      accent_(accent),
      action_(std::move(action)),
      animator_(
          this, [this](int durationMs) { refresh(durationMs); }, 0) {
    setProperty("corvasseSurface", true);
    setAttribute(Qt::WA_Hover, true);
    setFont(themeFont(TextStyle::caption2));
    setToolTip(title_);
    setAccessibleName(title_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::PushButton);
    // Goes with the hasHeightForWidth override: a narrower tile wraps its caption onto more lines
    // and needs more height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a tile made without an action just
        // ignores the click.
        if (action_) action_();
    });
    refresh(0);
}

void ActionIcon::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    setToolTip(title_);
    setAccessibleName(title_);
    // The caption decides the size hints, so the layout has to ask again; a repaint alone would
    // keep the old size.
    updateGeometry();
    update();
}

void ActionIcon::setSystemImage(const QString& systemImage) {
    if (systemImage_ == systemImage) return;
    systemImage_ = systemImage;
    // The symbol is drawn in a fixed square, so a new one needs no new layout.
    update();
}

void ActionIcon::setAccent(bool accent) {
    if (accent_ == accent) return;
    accent_ = accent;
    refresh(0);
}

void ActionIcon::setControlSize(ControlSize size) {
    if (controlSize_ == size) return;
    // The control size changes the insets and the corner radius; the caption font stays the one
    // set in the constructor.
    controlSize_ = size;
    updateGeometry();
    update();
}

ButtonSurfaceState ActionIcon::surfaceState() const { return buttonSurfaceState(*this, accent_, animator_.hovered()); }

void ActionIcon::refresh(int durationMs) { animator_.moveTo(buttonSurface(surfaceState()), durationMs); }

QSize ActionIcon::insets() const {
    // At regular size this gives 2 * (7 + 10) = 34 across and 2 * (4 + 7) = 22 down; at small size
    // 28 and 16.
    const ButtonMetrics metrics = buttonMetrics(controlSize_);
    return {2 * (kActionIconHorizontalInset + metrics.horizontalInset),
            2 * (kActionIconVerticalInset + metrics.verticalInset)};
}

QSize ActionIcon::captionSize(int width) const {
    if (title_.isEmpty()) return {0, 0};
    // The width is kept at 1 or more so the rectangle stays valid, and the height is out of reach
    // so that it does not limit the lines.
    return QFontMetrics(font()).boundingRect(QRect(0, 0, std::max(width, 1), kUnbounded), kCaptionFlags, title_).size();
}

int ActionIcon::contentHeight(int contentWidth) const {
    return std::max(kActionIconMinimumHeight,
                    kActionIconSymbolSide + kActionIconSpacing + captionSize(contentWidth).height());
}

QSize ActionIcon::sizeHint() const {
    // The caption on one line, however long.
    const int oneLine = captionSize(kUnbounded).width();
    const int contentWidth = std::max({kActionIconMinimumWidth, kActionIconSymbolSide, oneLine});
    return QSize(contentWidth, contentHeight(contentWidth)) + insets();
}

QSize ActionIcon::minimumSizeHint() const {
    // Never narrower than the caption's longest word, which no wrapping can break.
    const int contentWidth = std::max(kActionIconMinimumWidth, captionSize(kActionIconMinimumWidth).width());
    return QSize(contentWidth, contentHeight(contentWidth)) + insets();
}

int ActionIcon::heightForWidth(int width) const {
    // Removes the insets before measuring and adds them back after: a regular tile 96 wide
    // measures its caption at 62. Smaller widths are measured at 62 as well.
    const int contentWidth = std::max(kActionIconMinimumWidth, width - insets().width());
    return contentHeight(contentWidth) + insets().height();
}

void ActionIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const SurfaceColours& colours = animator_.shown();
    paintSurface(painter, QRectF(rect()), colours.fill, colours.edge, colours.borderWidth,
                 buttonMetrics(controlSize_).radius);
    // The lit tile's border is dark already: its focus shows as a ring inside it.
    if (const std::optional<FocusRing> ring = focusRing(surfaceState()))
        paintFocusRing(painter, QRectF(rect()), *ring, buttonMetrics(controlSize_).radius);

    // The stack of symbol and caption, centred in the frame inside the insets.
    const QSize inset = insets();
    const QRect frame = rect().adjusted(inset.width() / 2, inset.height() / 2, -inset.width() / 2, -inset.height() / 2);
    const QSize caption = captionSize(frame.width());
    // Centres symbol and caption as one block. In a regular tile of 96 by 74 the frame starts at
    // 11 and is 52 high, so a stack of 39 begins at 11 + 13 / 2 = 17 in whole numbers.
    const int stackHeight = kActionIconSymbolSide + (title_.isEmpty() ? 0 : kActionIconSpacing + caption.height());
    const int top = frame.top() + (frame.height() - stackHeight) / 2;
    const QPoint symbolOrigin(frame.left() + (frame.width() - kActionIconSymbolSide) / 2, top);
    painter.drawPixmap(symbolOrigin, symbolPixmap(systemImage_, QSize(kActionIconSymbolSide, kActionIconSymbolSide),
                                                  colours.ink, devicePixelRatioF()));
    if (title_.isEmpty()) return;
    painter.setPen(colours.ink);
    painter.setFont(font());
    const QRect captionRect(frame.left(), top + kActionIconSymbolSide + kActionIconSpacing, frame.width(),
                            caption.height());
    painter.drawText(captionRect, kCaptionFlags, title_);
}

bool ActionIcon::event(QEvent* event) {
    // The base class goes first because it updates the pressed state that refresh reads; the other
    // way round the colours would lag one event behind.
    const bool handled = QAbstractButton::event(event);
    animator_.follow(*event);
    return handled;
}

}  // namespace varnholt
