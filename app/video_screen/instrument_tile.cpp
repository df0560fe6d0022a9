/*
 * Draws one instrument as a button that paints itself: the constructor stores the instrument's
 * title as the button text, and each repaint reads that text, the font and the chosen flag. The
 * height is computed from the same padding, glyph and spacing constants that place the drawing and
 * the title. A click does not change the flag here; it changes through setChosen.
 */
#include "video_screen/instrument_tile.h"

#include <QFontMetrics>
#include <QPainter>

#include "theme/corvasse_theme.h"
#include "theme/instrument_glyph.h"
#include "theme/rounded_panel.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kPadding = 5;
constexpr int kGlyphSide = 36;
constexpr int kSpacing = 7;
constexpr int kMinimumHeight = 77;
constexpr qreal kRadius = 12;
constexpr int kTitleFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

InstrumentTile::InstrumentTile(SurgicalTool tool, QWidget* parent) : QAbstractButton(parent), tool_(tool) {
    // The length is passed explicitly, so the conversion does not rely on a terminating zero.
    const QString name = QString::fromUtf8(title(tool).data(), qsizetype(title(tool).size()));
    setText(name);
    setToolTip(name);
    setAccessibleName(name);
    setFont(themeFont(TextStyle::caption2));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void InstrumentTile::setChosen(bool chosen) {
    // An unchanged flag returns before a repaint is scheduled.
    if (chosen_ == chosen) return;
    chosen_ = chosen;
    update();
}

QSize InstrumentTile::sizeHint() const {
    // Two lines of the caption at most.
    const int twoLines = 2 * QFontMetrics(font()).lineSpacing();
    // With a line spacing of 14 the sum is 10 + 36 + 7 + 28 = 81; with 11 it is 75 and the minimum
    // of 77 wins.
    return {90, std::max(kMinimumHeight, 2 * kPadding + kGlyphSide + kSpacing + twoLines)};
}

QSize InstrumentTile::minimumSizeHint() const { return {10, sizeHint().height()}; }

void InstrumentTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ground = chosen_ ? CorvasseTheme::systemMint() : QColor(Qt::white);
    ground.setAlphaF(chosen_ ? 0.18 : 0.045);
    paintRoundedGround(painter, QRectF(rect()), kRadius, ground);
    const QRect inner = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QRectF glyph(inner.center().x() - kGlyphSide / 2.0, inner.top(), kGlyphSide, kGlyphSide);
    paintInstrumentGlyph(painter, glyph, tool_, CorvasseTheme::text());
    painter.setFont(font());
    painter.setPen(CorvasseTheme::text());
    const QFontMetrics metrics(font());
    // The title starts 48 pixels down (5 + 36 + 7); text beyond two lines is clipped, as
    // kTitleFlags lacks Qt::TextDontClip.
    const QRect titleRect(inner.left(), inner.top() + kGlyphSide + kSpacing, inner.width(), 2 * metrics.lineSpacing());
    painter.drawText(titleRect, kTitleFlags, text());
}

}  // namespace varnholt
