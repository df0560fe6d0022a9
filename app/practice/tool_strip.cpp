/*
 * Builds one tile per instrument and spreads the tiles over one or two rows according to the
 * strip's width. A click, or a screen reader's press action, ends in chooseTool; the tile does not
 * mark itself, and the tint follows when the model emits sessionChanged and refresh() compares
 * each tile with the session's selected tool. Resizing runs rowsFor() and then arrange(), which
 * moves the same tiles between two permanent row layouts and never recreates them. The model is
 * held by reference and must outlive the strip.
 */
#include "practice/tool_strip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "practice/practice_actions.h"
#include "practice/practice_look.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr QSize kTileSize(90, 62);
constexpr qreal kCornerRadius = 12;
constexpr int kContentSpacing = 6;
constexpr int kCaptionInset = 1;  // each side: a long title uses the whole width before it is cut
constexpr int kTileSpacing = 8;

/// The width of a row of `tiles` tiles.
constexpr int rowWidth(int tiles) { return tiles * kTileSize.width() + (tiles - 1) * kTileSpacing; }
// Must match the size of tiles_, which the constructor asserts, since the width arithmetic relies
// on it.
constexpr int kToolCount = 12;

/// A tile to screen readers: a button named after its instrument, "selected" when chosen.
class ToolTileAccessible final : public QAccessibleWidget {
public:
    explicit ToolTileAccessible(ToolTile* tile) : QAccessibleWidget(tile, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<const ToolTile*>(widget())->selected();
        return state;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& actionName) override {
        // click() takes the same path as the pointer, so clicked is emitted and the strip chooses
        // the instrument; a disabled tile ignores it.
        if (actionName == pressAction())
            static_cast<ToolTile*>(widget())->click();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Returning null for any other object lets Qt go on to its other accessibility factories.
QAccessibleInterface* toolTileAccessible(const QString&, QObject* object) {
    if (auto* tile = qobject_cast<ToolTile*>(object)) return new ToolTileAccessible(tile);
    return nullptr;
}

/// The rows the tiles take in a strip `width` wide: one where they fit, else two where
/// those fit, else one that scrolls.
int rowsFor(int width) {
    // Twelve tiles need 12 * 90 + 11 * 8 = 1168 pixels and six need 6 * 90 + 5 * 8 = 580. So 1168
    // and up gives one row, 580 to 1167 gives two, and anything below 580 gives one row that
    // scrolls.
    if (rowWidth(kToolCount) <= width) return 1;
    if (rowWidth((kToolCount + 1) / 2) <= width) return 2;
    return 1;
}

}  // namespace

ToolTile::ToolTile(SurgicalTool tool, QWidget* parent) : QAbstractButton(parent), tool_(tool) {
    // The static initialiser installs the factory once, with the first tile, however many tiles
    // follow.
    static const bool installed = [] {
        QAccessible::installFactory(toolTileAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(practiceText(rawValue(tool)));
    setFixedSize(kTileSize);
    setFont(themeFont(TextStyle::caption2));
    setToolTip(practiceText(purpose(tool)));
    // This name is also the caption that paintEvent() draws, so changing it changes the visible
    // tile.
    setAccessibleName(practiceText(title(tool)));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);  // choosing an instrument changes the session
}

void ToolTile::setSelected(bool selected) {
    // refresh() calls this on every tile, so unchanged ones must leave without a repaint or an
    // announcement.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
    // The event's state marks which flags changed, not their new values; a screen reader gets the
    // value from ToolTileAccessible::state().
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QSize ToolTile::sizeHint() const { return kTileSize; }

void ToolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRoundedGround(painter, QRectF(rect()), kCornerRadius, selected_ ? chosenToolFill() : cardFill());
    painter.setRenderHint(QPainter::Antialiasing, true);

    // Symbol, gap and caption are centred as one block. With a symbol 20 high and a caption 14
    // high the block is 20 + 6 + 14 = 40, so it starts at (62 - 40) / 2 = 11 and the caption at
    // 37.
    const int symbolSide = QFontMetrics(themeFont(TextStyle::title3)).height();
    const QFontMetrics caption(font());
    const int contentHeight = symbolSide + kContentSpacing + caption.height();
    const int top = (height() - contentHeight) / 2;
    const QColor ink = isEnabled() ? CorvasseTheme::text() : CorvasseTheme::muted();
    // The qualified name is needed because QAbstractButton::icon() would otherwise hide the free
    // function.
    painter.drawPixmap(
        (width() - symbolSide) / 2, top,
        symbolPixmap(practiceText(varnholt::icon(tool_)), QSize(symbolSide, symbolSide), ink, devicePixelRatioF()));
    painter.setPen(ink);
    const QRect captionRect(kCaptionInset, top + symbolSide + kContentSpacing, width() - 2 * kCaptionInset,
                            caption.height());
    painter.drawText(captionRect, Qt::AlignCenter,
                     caption.elidedText(accessibleName(), Qt::ElideRight, captionRect.width()));
}

ToolStrip::ToolStrip(PracticeModel& model, QWidget* parent) : QScrollArea(parent), model_(model) {
    setObjectName(QStringLiteral("toolStrip"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::TabFocus);  // a click on a tile leaves the focus where it was

    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kTileSpacing);
    for (QHBoxLayout*& row : rowLayouts_) {
        row = new QHBoxLayout;
        row->setSpacing(kTileSpacing);
        row->addStretch(1);
        rows->addLayout(row);
    }
    for (SurgicalTool tool : allSurgicalTools()) {
        auto* tile = new ToolTile(tool, content);
        connect(tile, &QAbstractButton::clicked, this, [this, tool] { chooseTool(model_, tool); });
        // Tiles are stored by the enumerator's value, which tile() uses for lookup; refresh()
        // dereferences every slot, so none may stay empty.
        tiles_[static_cast<size_t>(tool)] = tile;
    }
    static_assert(std::tuple_size_v<decltype(tiles_)> == kToolCount);
    setWidget(content);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    arrange(1);

    connect(&model_, &PracticeModel::sessionChanged, this, &ToolStrip::refresh);
    refresh();
}

void ToolStrip::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The row count depends on the width alone, so the height that arrange() sets cannot change
    // the choice and start a loop.
    arrange(rowsFor(event->size().width()));
}

void ToolStrip::arrange(int rows) {
    // Rounds up, so no tile is left over: 12 for one row, (12 + 1) / 2 = 6 for two.
    const int perRow = (kToolCount + rows - 1) / rows;
    if (rows != rows_) {
        rows_ = rows;
        // A tile's current row is not tracked; removing it from a layout that does not hold it
        // does nothing.
        for (QHBoxLayout* row : rowLayouts_)
            for (ToolTile* tile : tiles_) row->removeWidget(tile);
        int index = 0;
        for (SurgicalTool tool : allSurgicalTools()) {
            QHBoxLayout* row = rowLayouts_[static_cast<size_t>(index++ / perRow)];
            // Inserting before the last item keeps the row's stretch at the end and the tiles in
            // order from the left.
            row->insertWidget(row->count() - 1, tile(tool), 0, Qt::AlignVCenter);
        }
    }
    // One row is 62 high and two are 2 * 62 + 8 = 132; the scroll bar's height is added only when
    // a row is wider than the strip, so the bar does not cover the tiles.
    const bool scrolls = rowWidth(perRow) > width();
    setFixedHeight(rows * kTileSize.height() + (rows - 1) * kTileSpacing +
                   (scrolls ? horizontalScrollBar()->sizeHint().height() : 0));
}

void ToolStrip::refresh() {
    const SurgicalTool chosen = model_.session().selectedTool;
    for (ToolTile* tile : tiles_) tile->setSelected(tile->tool() == chosen);
}

}  // namespace varnholt
