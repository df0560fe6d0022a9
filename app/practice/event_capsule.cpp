/*
 * Measures and paints a symbol beside a word-wrapped title on a rounded ground. The size hints,
 * heightForWidth() and paintEvent() use the same padding, symbol side and text flags, so the lines
 * that are drawn are the lines that were measured. A change to one of these values must reach both
 * sides.
 */
#include "practice/event_capsule.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "practice/practice_look.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kPadding = 16;
constexpr int kSymbolSpacing = 8;
constexpr int kUnbounded = 1'000'000;  // a height no title reaches
constexpr int kTitleFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

EventCapsule::EventCapsule(QWidget* parent) : QWidget(parent) {
    setFont(themeFont(TextStyle::headline));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EventCapsule::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    setAccessibleName(title);
    // Another title can need another width or number of lines, so the layout has to ask again;
    // update() repaints even when the size stays the same.
    updateGeometry();
    update();
}

int EventCapsule::symbolSide() const { return QFontMetrics(font()).height(); }

// With a symbol side of 20 this is 2 × 16 + 20 + 8 = 60, leaving 140 for the title in a capsule
// 200 wide.
int EventCapsule::chromeWidth() const { return 2 * kPadding + symbolSide() + kSymbolSpacing; }

QRect EventCapsule::titleBounds(int width) const {
    // A capsule narrower than its chrome would give a negative width, so at least one pixel is
    // kept.
    const int room = std::max(1, width - chromeWidth());
    return QFontMetrics(font()).boundingRect(QRect(0, 0, room, kUnbounded), kTitleFlags, title_);
}

QSize EventCapsule::sizeHint() const {
    // One line: the title measured the way it is wrapped, so that it fits that width.
    const int width = chromeWidth() + titleBounds(kUnbounded).width();
    return {width, heightForWidth(width)};
}

QSize EventCapsule::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    int longestWord = 0;
    // Lines break between words, so the widest single word sets the least width. An empty title
    // leaves just the chrome.
    for (const QString& word : title_.split(u' ', Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    const int width = chromeWidth() + longestWord;
    return {width, heightForWidth(width)};
}

int EventCapsule::heightForWidth(int width) const {
    return 2 * kPadding + std::max(symbolSide(), titleBounds(width).height());
}

void EventCapsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, eventBannerFill());

    const int side = symbolSide();
    painter.drawPixmap(kPadding, (height() - side) / 2,
                       symbolPixmap(QStringLiteral("exclamationmark.triangle.fill"), QSize(side, side),
                                    CorvasseTheme::text(), devicePixelRatioF()));
    const int left = kPadding + side + kSymbolSpacing;
    painter.setPen(CorvasseTheme::text());
    // The width here equals width() − chromeWidth(), the room titleBounds() wraps into, so the
    // breaks fall where they were measured.
    painter.drawText(QRect(left, kPadding, width() - left - kPadding, height() - 2 * kPadding), kTitleFlags, title_);
}

}  // namespace varnholt
