/*
 * Builds the column's controls and ties them to the atlas in a loop: clicks and typing only call
 * the atlas's setters, and its change signals then bring the widgets up to date. The constructor
 * creates the two row models first, then the widgets from top to bottom, then the connections, and
 * last runs the refresh methods once, since signals tell only of later changes. The count line
 * follows the models' resets rather than the query, so it reads the row counts after the rows have
 * been rebuilt.
 */
#include "atlas_screen/atlas_list_column.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

#include "atlas/atlas_workspace.h"
#include "atlas_screen/atlas_screen_texts.h"
#include "atlas_screen/atlas_structure_rows.h"
#include "atlas_screen/atlas_term_rows.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_input.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kPadding = 12;
constexpr int kSpacing = 8;
// The index of the terms tab in the atlas; any other value is treated as the structures tab by
// shownList, refreshTab and refreshCount alike.
constexpr int kTermsTab = 1;

/// A list of painted rows: no frame, no selection, the column's ground, scrolled by pixel.
QListView* makeList(QAbstractItemModel* rows, QAbstractItemDelegate* delegate, const QString& name, QWidget* parent) {
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setAccessibleName(name);
    list->setModel(rows);
    list->setItemDelegate(delegate);
    // A view does not take ownership of its delegate, so the list is made its parent here and
    // deletes it. The model is not handed over: it belongs to the column.
    delegate->setParent(list);
    list->setFrameShape(QFrame::NoFrame);
    // Clicks are still reported without a selection in the view; the chosen structure is kept by
    // the atlas alone.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every row has the same height, so only the rows in view are ever measured or painted.
    list->setUniformItemSizes(true);
    list->viewport()->setAutoFillBackground(false);
    return list;
}

}  // namespace

AtlasListColumn::AtlasListColumn(AtlasWorkspace& atlas, std::function<void()> openLumbosacral, QWidget* parent)
    : QWidget(parent),
      atlas_(atlas),
      structures_(new AtlasStructureRows(atlas, this)),
      terms_(new AtlasTermRows(atlas, this)) {
    setObjectName(QStringLiteral("atlasListColumn"));
    setFixedWidth(kAtlasListColumnWidth);
    auto* stack = new QVBoxLayout(this);
    // No bottom margin: the list runs down to the column's lower edge.
    stack->setContentsMargins(kPadding, kPadding, kPadding, 0);
    stack->setSpacing(kSpacing);

    lumbosacral_ =
        new CorvasseButton(QString::fromUtf8(atlas_texts::kLumbosacralButton), QStringLiteral("magnifyingglass"), this);
    lumbosacral_->setProminent(true);
    lumbosacral_->setWordWrap(true);
    // The callback is moved into the click handler, so the parameter must not be used after this.
    // An empty one is allowed: the check keeps the click from throwing std::bad_function_call.
    connect(lumbosacral_, &QAbstractButton::clicked, this, [open = std::move(openLumbosacral)] {
        if (open) open();
    });
    stack->addWidget(lumbosacral_);

    auto* tabs = new QWidget(this);
    tabs->setAccessibleName(QString::fromUtf8(atlas_texts::kSectionPicker));
    auto* segments = new QHBoxLayout(tabs);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(4);
    structuresTab_ = new CorvasseButton(QString::fromUtf8(atlas_texts::kStructuresTab), tabs);
    termsTab_ = new CorvasseButton(QString::fromUtf8(atlas_texts::kTermsTab), tabs);
    for (CorvasseButton* tab : {structuresTab_, termsTab_}) {
        tab->setControlSize(ControlSize::small);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segments->addWidget(tab);
    }
    // The buttons do not restyle themselves. They set the tab in the atlas, and refreshTab changes
    // their look and the list when tabChanged arrives.
    connect(structuresTab_, &QAbstractButton::clicked, this, [this] { atlas_.setTab(0); });
    connect(termsTab_, &QAbstractButton::clicked, this, [this] { atlas_.setTab(kTermsTab); });
    stack->addWidget(tabs);

    search_ = new CorvasseInput(this);
    search_->setPlaceholderText(QString::fromUtf8(atlas_texts::kSearchPlaceholder));
    search_->setAccessibleName(QString::fromUtf8(atlas_texts::kSearchPlaceholder));
    // textEdited reports the user's typing but not setText, so the text that refreshQuery writes
    // into the field is not sent back to the atlas as a new query.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { atlas_.setQuery(text); });
    stack->addWidget(search_);

    count_ = makeLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    count_->setObjectName(QStringLiteral("atlasCountLine"));
    stack->addWidget(count_);
    const std::optional<AnatomyAtlas>& catalog = atlas_.catalog();
    // Without a catalog or its terminology the text is empty, and refreshTab hides the line under
    // the same condition.
    coverage_ =
        makeLabel(catalog && catalog->terminology ? coverageLine(catalog->terminology->meshesLinked) : QString(),
                  themeFont(TextStyle::caption2), CorvasseTheme::mint(), this);
    coverage_->setObjectName(QStringLiteral("atlasCoverageLine"));
    stack->addWidget(coverage_);

    lists_ = new QStackedWidget(this);
    structureList_ = makeList(structures_, new AtlasStructureDelegate, QStringLiteral("atlasStructureList"), lists_);
    termList_ = makeList(terms_, new AtlasTermDelegate, QStringLiteral("atlasTermList"), lists_);
    lists_->addWidget(structureList_);
    lists_->addWidget(termList_);
    // The stretch gives the lists all the height the controls above leave over.
    stack->addWidget(lists_, 1);

    // A structure row is a plain button: a click selects its mesh, the pointer is the hand.
    structureList_->setMouseTracking(true);
    // The row hands over its mesh id through its own role, so the click does not depend on the
    // row's position, which changes as the query filters the list.
    connect(structureList_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        atlas_.select(index.data(AtlasStructureRows::meshIDRole).toString().toStdString());
    });
    // The view reports an entered row without a pressed button only because mouse tracking is on.
    // The cursor is set on the viewport, the widget that actually lies under the pointer.
    connect(structureList_, &QAbstractItemView::entered, structureList_->viewport(),
            [viewport = structureList_->viewport()] { viewport->setCursor(Qt::PointingHandCursor); });
    // Sent when the pointer moves onto the viewport's empty ground, such as below the last row,
    // where a click selects nothing; the hand is taken away there.
    connect(structureList_, &QAbstractItemView::viewportEntered, structureList_->viewport(),
            [viewport = structureList_->viewport()] { viewport->unsetCursor(); });

    connect(&atlas_, &AtlasWorkspace::tabChanged, this, &AtlasListColumn::refreshTab);
    connect(&atlas_, &AtlasWorkspace::queryChanged, this, &AtlasListColumn::refreshQuery);
    connect(structures_, &QAbstractItemModel::modelReset, this, &AtlasListColumn::refreshCount);
    connect(terms_, &QAbstractItemModel::modelReset, this, &AtlasListColumn::refreshCount);
    // Both touch widgets made above, the tab buttons, labels, lists and search field, so they must
    // stay at the end of the constructor.
    refreshTab();
    refreshQuery();
}

QListView* AtlasListColumn::shownList() const { return atlas_.tab() == kTermsTab ? termList_ : structureList_; }

void AtlasListColumn::refreshTab() {
    const bool terms = atlas_.tab() == kTermsTab;
    structuresTab_->setProminent(!terms);
    termsTab_->setProminent(terms);
    // The stacked widget shows one list at a time; the hidden one keeps its model and scroll
    // position.
    lists_->setCurrentWidget(shownList());
    const std::optional<AnatomyAtlas>& catalog = atlas_.catalog();
    coverage_->setVisible(!terms && catalog && catalog->terminology);
    // The count belongs to the shown list, so a change of tab needs a new line even though neither
    // model was reset.
    refreshCount();
}

void AtlasListColumn::refreshQuery() {
    // Only a change from elsewhere is written back, so typing keeps the cursor where it is.
    if (search_->text() != atlas_.query()) search_->setText(atlas_.query());
}

// Takes the number from the current tab's model, whichever model was reset. With 12 structure rows
// left of a catalog of 900 meshes the line begins "12 из 900"; without a catalog the total is 0.
void AtlasListColumn::refreshCount() {
    const std::optional<AnatomyAtlas>& catalog = atlas_.catalog();
    count_->setText(atlas_.tab() == kTermsTab ? termCountLine(static_cast<std::size_t>(terms_->rowCount()))
                                              : structureCountLine(static_cast<std::size_t>(structures_->rowCount()),
                                                                   catalog ? catalog->meshes.size() : 0));
}

}  // namespace varnholt
