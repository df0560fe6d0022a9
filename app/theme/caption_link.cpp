#include "theme/caption_link.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <utility>

#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kSymbolGap = 4;
/// The letters an eliding link keeps however narrow its row.
constexpr int kLeastShownLetters = 6;

}  // namespace

CaptionLink::CaptionLink(const QString& text, const QString& symbolName, QWidget* parent)
    : QAbstractButton(parent), symbolName_(symbolName) {
    setText(text);
    setAccessibleName(text);
    setFont(themeFont(TextStyle::caption));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!address_.isValid()) return;
        if (open_)
            open_(address_);
        else
            QDesktopServices::openUrl(address_);
    });
}

void CaptionLink::setAddress(const QUrl& address) {
    address_ = address;
    refreshToolTip();
}

void CaptionLink::setOpener(std::function<void(const QUrl&)> open) { open_ = std::move(open); }

void CaptionLink::setElidesText(bool elides) {
    if (elides_ == elides) return;
    elides_ = elides;
    setSizePolicy(elides ? QSizePolicy::Maximum : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    refreshToolTip();
    update();
}

QString CaptionLink::shownText() const {
    if (!elides_) return text();
    return QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width() - symbolRoom());
}

void CaptionLink::refreshToolTip() {
    const QString address = address_.toString();
    setToolTip(shownText() == text() ? address : text() + u'\n' + address);
}

int CaptionLink::symbolRoom() const { return symbolName_.isEmpty() ? 0 : QFontMetrics(font()).height() + kSymbolGap; }

QSize CaptionLink::sizeHint() const {
    const QFontMetrics metrics(font());
    return {symbolRoom() + metrics.horizontalAdvance(text()) + 1, metrics.height()};
}

QSize CaptionLink::minimumSizeHint() const {
    if (!elides_) return sizeHint();
    const QFontMetrics metrics(font());
    const QString least = text().left(kLeastShownLetters) + QChar(0x2026);
    return {std::min(sizeHint().width(), symbolRoom() + metrics.horizontalAdvance(least) + 1), metrics.height()};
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
                     shownText());
}

void CaptionLink::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CaptionLink::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    if (elides_) refreshToolTip();
}

void CaptionLink::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace varnholt
