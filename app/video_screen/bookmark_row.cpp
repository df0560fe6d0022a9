/*
 * Builds a clickable list row whose content is carried by child widgets: a symbol and two labels
 * in nested layouts. paintEvent adds just a faint tint, which lies behind the children because Qt
 * paints a parent before them. The row itself seeks nothing; it keeps the bookmark's seconds for
 * whoever handles the click.
 */
#include "video_screen/bookmark_row.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video/operative_media_controller.h"

namespace varnholt {

namespace {

constexpr int kNoteLines = 3;
constexpr int kSymbolSide = 16;

}  // namespace

BookmarkRow::BookmarkRow(const VideoBookmark& bookmark, QWidget* parent)
    : QAbstractButton(parent), seconds_(bookmark.seconds) {
    const QString note = QString::fromStdString(bookmark.text);
    const QString time = OperativeMediaController::format(bookmark.seconds);
    // This text is never painted, since paintEvent does not draw it; the labels show the same two
    // parts.
    setText(time + QStringLiteral(" ") + note);
    setAccessibleName(time + QStringLiteral(" · ") + note);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The note wraps, so a narrower row needs more height; the layout must ask for the height at a
    // given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(symbolPixmap(QStringLiteral("play.circle"), QSize(kSymbolSide, kSymbolSide),
                                   CorvasseTheme::text(), devicePixelRatioF()));
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    time_ = makeLabel(time, themeMonospacedFont(TextStyle::caption), CorvasseTheme::mint(), this);
    note_ = makeLabel(note, themeFont(TextStyle::caption), CorvasseTheme::text(), this);
    note_->setWordWrap(true);
    // Mouse events skip the labels and go straight to the row, which is the button.
    for (QLabel* shown : {time_, note_}) shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Caps the note by font metrics: a line spacing of 15 pixels gives 45, and text beyond that is
    // cut off.
    note_->setMaximumHeight(kNoteLines * QFontMetrics(note_->font()).lineSpacing());
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(time_);
    column->addWidget(note_);
    row->addLayout(column, 1);
}

void BookmarkRow::paintEvent(QPaintEvent*) {
    // Focus counts as well as hover, so a keyboard user also sees which row is active.
    if (!underMouse() && !hasFocus()) return;
    QPainter painter(this);
    QColor hover(Qt::white);
    hover.setAlphaF(0.04);
    painter.fillRect(rect(), hover);
}

}  // namespace varnholt
