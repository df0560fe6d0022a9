#include "theme/caption_link.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QPainter>

#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kSymbolGap = 4;

}  // namespace

CaptionLink::CaptionLink(const QString& text, const QString& symbolName, QWidget* parent)
    : QAbstractButton(parent), symbolName_(symbolName) {
    setText(text);
    setAccessibleName(text);
    setFont(themeFont(TextStyle::caption));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (address_.isValid()) QDesktopServices::openUrl(address_);
    });
}

void CaptionLink::setAddress(const QUrl& address) {
    address_ = address;
    setToolTip(address.toString());
}

int CaptionLink::symbolRoom() const { return symbolName_.isEmpty() ? 0 : QFontMetrics(font()).height() + kSymbolGap; }

QSize CaptionLink::sizeHint() const {
    const QFontMetrics metrics(font());
    return {symbolRoom() + metrics.horizontalAdvance(text()) + 1, metrics.height()};
}

void CaptionLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int side = metrics.height();
    const QColor ink = isDown() ? CorvasseTheme::mint() : CorvasseTheme::accent();
    if (!symbolName_.isEmpty())
        painter.drawPixmap(0, 0, symbolPixmap(symbolName_, QSize(side, side), ink, devicePixelRatioF()));
    QFont shown = font();
    shown.setUnderline(hovered_ || hasFocus());
    painter.setFont(shown);
    painter.setPen(ink);
    const int room = symbolRoom();
    painter.drawText(QRect(room, 0, width() - room, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
}

void CaptionLink::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CaptionLink::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace varnholt
