/*
 * Builds a scrolling column once and then keeps two parts of it in step with the model: the chosen
 * mark on the instrument tiles and the bookmark rows. A click on a tile goes into the model as the
 * new tool, its status text and a save, while a click on a bookmark goes straight to the
 * controller as a seek. Signals lead back to refreshTiles and rebuildBookmarks, which read the
 * whole current state anew and so may run at any time and in either order.
 */
#include "video_screen/workbench_side_panel.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video/operative_media_controller.h"
#include "video_screen/bookmark_row.h"
#include "video_screen/instrument_tile.h"
#include "video_screen/video_screen_model.h"
#include "video_screen/workbench_rules.h"

namespace varnholt {

WorkbenchSidePanel::WorkbenchSidePanel(VideoScreenModel& model, QWidget* parent) : QScrollArea(parent), model_(model) {
    setFixedWidth(kWorkbenchSidePanelWidth);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is there from the start keeps the content width steady when the bookmarks outgrow
    // the panel.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(14);
    column->addWidget(new SymbolLabel(QStringLiteral("hand.draw"), QStringLiteral("Инструмент в кадре"),
                                      themeFont(TextStyle::headline), CorvasseTheme::text(), content));
    auto* hint = new SymbolLabel(QString(), QStringLiteral("Выберите инструмент для разметки наблюдения"),
                                 themeFont(TextStyle::caption), CorvasseTheme::muted(), content);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(9);
    int index = 0;
    for (SurgicalTool tool : allSurgicalTools()) {
        auto* tile = new InstrumentTile(tool, content);
        connect(tile, &QAbstractButton::clicked, this, [this, tile] { choose(tile); });
        // Two tiles to a row: index 3 lands in row 1, column 1.
        grid->addWidget(tile, index / 2, index % 2);
        tiles_.push_back(tile);
        ++index;
    }
    column->addLayout(grid);

    column->addWidget(makeDivider(CorvasseTheme::line(), content));
    column->addWidget(new SymbolLabel(QStringLiteral("bookmark"), QStringLiteral("Закладки"),
                                      themeFont(TextStyle::headline), CorvasseTheme::text(), content));
    // The rows get a layout of their own, so that rebuilt ones stay between the heading and the
    // stretch.
    bookmarkColumn_ = new QVBoxLayout;
    bookmarkColumn_->setSpacing(0);
    column->addLayout(bookmarkColumn_);
    column->addStretch(1);
    setWidget(content);

    connect(&model_, &VideoScreenModel::sessionChanged, this, &WorkbenchSidePanel::refreshTiles);
    connect(&model_, &VideoScreenModel::bookmarksChanged, this, &WorkbenchSidePanel::rebuildBookmarks);
    connect(model_.media(), &OperativeMediaController::sourceIDChanged, this, &WorkbenchSidePanel::rebuildBookmarks);
    // The signals report only later changes, so the first state has to be read here.
    refreshTiles();
    rebuildBookmarks();
}

void WorkbenchSidePanel::choose(InstrumentTile* tile) {
    const SurgicalTool tool = tile->tool();
    model_.setSelectedTool(tool);
    model_.setStatus(QString::fromUtf8(purpose(tool).data(), qsizetype(purpose(tool).size())));
    // Saved after the tool is set, so that the saved session holds the new choice.
    model_.persist();
    refreshTiles();
}

void WorkbenchSidePanel::refreshTiles() {
    const SurgicalTool chosen = model_.session().selectedTool;
    for (InstrumentTile* tile : tiles_) tile->setChosen(tile->tool() == chosen);
}

void WorkbenchSidePanel::rebuildBookmarks() {
    // Deleting a row also takes it out of the layout and drops its click connection. The list is
    // cleared before new rows are added, so that it holds no dead pointers.
    for (BookmarkRow* row : rows_) delete row;
    rows_.clear();
    OperativeMediaController* media = model_.media();
    for (const VideoBookmark& bookmark : bookmarksOfSource(model_.bookmarks(), media->sourceID())) {
        auto* row = new BookmarkRow(bookmark, widget());
        // Copied for the click handler, because the bookmark belongs to a temporary list that is
        // gone when the loop ends.
        const double seconds = bookmark.seconds;
        connect(row, &QAbstractButton::clicked, media, [media, seconds] { media->seek(seconds); });
        bookmarkColumn_->addWidget(row);
        rows_.push_back(row);
    }
}

}  // namespace varnholt
