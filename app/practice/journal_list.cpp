/*
 * Shows journal rows as word-wrapped cards in a list view and reports clicks on bookmarks.
 * JournalRowsModel holds the rows and replaces them as a whole. JournalRowDelegate::layout() is
 * the one place where a card's geometry is worked out: sizeHint() takes its height from there and
 * paint() its rectangles, so measured and drawn text agree as long as both use the same width. The
 * delegate casts the index's model to JournalRowsModel, so a proxy model cannot be put between
 * them. JournalList ties the two together, handles the pointer and has the rows measured again
 * when its width changes.
 */
#include "practice/journal_list.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

#include "practice/practice_look.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kPadding = 14;
constexpr int kSymbolSide = 18;
constexpr int kSymbolGap = 14;
constexpr int kRowGap = 10;
constexpr qreal kCornerRadius = 12;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont textFont() { return themeFont(TextStyle::subheadline); }
QFont detailFont(JournalRow::Kind kind) {
    return kind == JournalRow::Kind::entry ? themeMonospacedFont(TextStyle::caption) : themeFont(TextStyle::caption);
}
int lineGap(JournalRow::Kind kind) { return kind == JournalRow::Kind::entry ? 5 : 6; }

int wrappedHeight(const QFont& font, const QString& text, int width) {
    // The box is 1 << 20 high so that only the width limits the text. The width is at least 1,
    // which keeps the rectangle valid in a list not yet laid out.
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), kTextFlags, text).height();
}

}  // namespace

void JournalRowsModel::setRows(std::vector<JournalRow> rows) {
    // The reset calls must enclose the change: views drop their old indexes and read the row count
    // afresh.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int JournalRowsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which would be a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant JournalRowsModel::data(const QModelIndex& index, int role) const {
    // Stale or foreign indexes get an empty value here, because row() throws when out of range.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const JournalRow& shown = row(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return shown.text + QStringLiteral(", ") + shown.detail;
        case Qt::DecorationRole:
            return shown.symbol;
        default:
            return {};
    }
}

JournalRowDelegate::JournalRowDelegate(QListView* list) : QStyledItemDelegate(list), list_(list) {}

JournalRowLayout JournalRowDelegate::layout(const JournalRow& row, int width, bool last) const {
    JournalRowLayout shape;
    // For a width of 400, left is 14 + 18 + 14 = 46 and the text gets 400 - 46 - 14 = 340. An
    // entry with a text 20 high and a detail 16 high has a column of 20 + 5 + 16 = 41 and a card
    // of 14 + 41 + 14 = 69, with the detail at y = 39. The row is 79 high, or 69 when it is the
    // last.
    const int left = kPadding + kSymbolSide + kSymbolGap;
    const int textWidth = std::max(1, width - left - kPadding);
    const int textHeight = wrappedHeight(textFont(), row.text, textWidth);
    const int detailHeight = wrappedHeight(detailFont(row.kind), row.detail, textWidth);
    const int columnHeight = textHeight + lineGap(row.kind) + detailHeight;
    // The symbol's side is the lower bound, so very short text cannot make the card cut the icon.
    const int cardHeight = kPadding + std::max(kSymbolSide, columnHeight) + kPadding;
    shape.card = QRect(0, 0, width, cardHeight);
    shape.symbol = QRect(kPadding, kPadding, kSymbolSide, kSymbolSide);
    shape.text = QRect(left, kPadding, textWidth, textHeight);
    shape.detail = QRect(left, kPadding + textHeight + lineGap(row.kind), textWidth, detailHeight);
    shape.height = cardHeight + (last ? 0 : kRowGap);
    return shape;
}

QSize JournalRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const auto* rows = static_cast<const JournalRowsModel*>(index.model());
    // The viewport's width is used because the option's rectangle is not yet the row's final one
    // while measuring.
    const int width = list_->viewport()->width();
    return {width, layout(rows->row(index.row()), width, index.row() + 1 == rows->rowCount()).height};
}

void JournalRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* rows = static_cast<const JournalRowsModel*>(index.model());
    const JournalRow& row = rows->row(index.row());
    const JournalRowLayout shape = layout(row, option.rect.width(), index.row() + 1 == rows->rowCount());
    // The painter is shared by all rows, so its shift, pen and font are undone at the end.
    painter->save();
    painter->translate(option.rect.topLeft());
    paintRoundedGround(*painter, QRectF(shape.card), kCornerRadius, cardFill());
    // The pixmap is made for the device's pixel ratio to stay sharp on dense screens; 1.0 serves
    // when the painter has no device.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(shape.symbol, symbolPixmap(row.symbol, shape.symbol.size(), row.colour, ratio));
    painter->setPen(CorvasseTheme::text());
    painter->setFont(textFont());
    painter->drawText(shape.text, kTextFlags, row.text);
    painter->setPen(CorvasseTheme::muted());
    painter->setFont(detailFont(row.kind));
    painter->drawText(shape.detail, kTextFlags, row.detail);
    painter->restore();
}

JournalList::JournalList(QWidget* parent) : QListView(parent), rows_(new JournalRowsModel(this)) {
    setModel(rows_);
    setItemDelegate(new JournalRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // Rows are measured in batches as the list is laid out, and painted only in view.
    setLayoutMode(QListView::Batched);
    setBatchSize(50);
    // Without mouse tracking the entered signals below would come only while a button is held
    // down.
    setMouseTracking(true);
    // The screen's ground shows through.
    viewport()->setAutoFillBackground(false);

    // Qt emits clicked for valid indexes only, so no check is needed. A row's area includes the
    // gap under its card, so a click there counts too.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const JournalRow& row = rows_->row(index.row());
        if (row.kind == JournalRow::Kind::bookmark) emit bookmarkChosen(row.seconds);
    });
    // A bookmark row is a plain button: the pointing hand over it, the arrow elsewhere.
    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        if (index.isValid() && rows_->row(index.row()).kind == JournalRow::Kind::bookmark)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    });
    connect(this, &QAbstractItemView::viewportEntered, viewport(), [this] { viewport()->unsetCursor(); });
    // After a reset another row, or none, may lie under a resting pointer, so the hand is dropped
    // until the pointer enters a row again.
    connect(rows_, &QAbstractItemModel::modelReset, viewport(), [this] { viewport()->unsetCursor(); });
}

void JournalList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The rows wrap to the new width, so their heights change with it.
    if (event->oldSize().width() != event->size().width()) scheduleDelayedItemsLayout();
}

}  // namespace varnholt
