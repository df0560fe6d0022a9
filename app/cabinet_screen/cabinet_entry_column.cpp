/*
 * Lays out the left column once and then redraws its changing parts from the workspace: the
 * own-images button, the tabs and the entry list. Clicks on tabs, rows and "Дальше" change no
 * widget themselves; they call the workspace, and its change signals lead back to
 * refreshOwnImages(), rebuildTabs() or rebuildList(). The search text lives only in the input
 * field. Editing it rebuilds the list from the entries already loaded and then emits
 * queryChanged() for other widgets that filter by the same text.
 */
#include "cabinet_screen/cabinet_entry_column.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_kind_look.h"
#include "cabinet_screen/cabinet_plain_button.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "cabinet_screen/cabinet_search.h"
#include "platform/timestamp_time.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_input.h"
#include "theme/corvasse_theme.h"
#include "theme/remove_later.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/colour_opacity.h"

namespace varnholt {

namespace {

constexpr int kColumnSpacing = 10;
constexpr int kRowSpacing = 8;
constexpr int kTabMargin = 8;
constexpr int kTabRadius = 8;
constexpr int kRowMargin = 9;
constexpr int kRowRadius = 9;

/// Children draw; the button takes the clicks.
}  // namespace

CabinetEntryColumn::CabinetEntryColumn(CabinetScreenModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kColumnSpacing);

    ownImages_ = new CorvasseButton(QStringLiteral("Мои снимки"), QStringLiteral("photo.stack"), this);
    column->addWidget(ownImages_);
    tabBox_ = new QWidget(this);
    tabLayout_ = new QVBoxLayout(tabBox_);
    tabLayout_->setContentsMargins(0, 0, 0, 0);
    tabLayout_->setSpacing(kColumnSpacing);
    column->addWidget(tabBox_);
    search_ = new CorvasseInput(this);
    column->addWidget(search_);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("cabinetEntryList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A permanent bar keeps the width left for the rows the same whether or not they overflow, so
    // wrapped titles do not break differently as the list grows.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_ = new QWidget(scroll);
    list_->setAutoFillBackground(false);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(kRowSpacing);
    scroll->setWidget(list_);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    // The search is cleared before the gallery is asked for, because the same text would otherwise
    // go on to filter the account's files. QLineEdit reports a change only if the text differs, so
    // an already empty field causes no extra rebuild.
    connect(ownImages_, &QAbstractButton::clicked, this, [this] {
        setQuery(QString());
        model_.cabinet().gallery(model_.viewer(), false);
    });
    // The rows are rebuilt before the signal goes out, so a listener that looks at rowButtons()
    // finds them already matching the new text.
    connect(search_, &QLineEdit::textChanged, this, [this] {
        rebuildList();
        emit queryChanged();
    });

    CabinetWorkspace& cabinet = model_.cabinet();
    // The roles decide both whether the own-images button shows and which tabs exist, so both are
    // redrawn.
    connect(&cabinet, &CabinetWorkspace::capabilitiesChanged, this, [this] {
        refreshOwnImages();
        rebuildTabs();
    });
    connect(&cabinet, &CabinetWorkspace::personalChanged, this, &CabinetEntryColumn::refreshOwnImages);
    connect(&cabinet, &CabinetWorkspace::tabChanged, this, &CabinetEntryColumn::rebuildTabs);
    // The loop deduces one pointer type for the whole list, so a signal added here needs the same
    // signature as the others. One workspace operation may emit several of these; each rebuild
    // starts from scratch, so repeats and their order do no harm.
    for (auto signal : {&CabinetWorkspace::itemsChanged, &CabinetWorkspace::selectedChanged,
                        &CabinetWorkspace::nextChanged, &CabinetWorkspace::limitedChanged,
                        &CabinetWorkspace::busyChanged})
        connect(&cabinet, signal, this, &CabinetEntryColumn::rebuildList);
    // The connections above report only later changes, so the present state has to be drawn once
    // by hand.
    refreshOwnImages();
    rebuildTabs();
    rebuildList();
}

QString CabinetEntryColumn::query() const { return search_->text(); }
// Goes through the field's textChanged like typing does, so the list and the listeners follow
// without a further call.
void CabinetEntryColumn::setQuery(const QString& query) { search_->setText(query); }

// The button stays hidden until the roles are known and include the patient's. The placeholder
// changes with personal() because the same field then searches file names instead of list entries.
void CabinetEntryColumn::refreshOwnImages() {
    const CabinetWorkspace& cabinet = model_.cabinet();
    const auto& roles = cabinet.capabilities();
    ownImages_->setVisible(roles && roles->patient);
    ownImages_->setProminent(cabinet.personal());
    search_->setPlaceholderText(cabinet.personal() ? QStringLiteral("Поиск по файлам")
                                                   : QStringLiteral("Поиск по списку"));
}

// Replaces every tab instead of recolouring them, since the set of kinds may have changed too. A
// tab's own click can lead here through tabChanged, which is why the old buttons go through
// removeLater() and are not deleted on the spot.
void CabinetEntryColumn::rebuildTabs() {
    for (CabinetPlainButton* tab : tabs_) removeLater(tab);
    tabs_.clear();
    const CabinetWorkspace& cabinet = model_.cabinet();
    for (CabinetKind kind : cabinet.tabs()) {
        const bool current = kind == cabinet.tab();
        auto* tab = new CabinetPlainButton(kTabRadius, tabBox_);
        tab->setObjectName(QStringLiteral("cabinetTab"));
        tab->setAccessibleName(cabinetKindLabel(kind));
        tab->setGround(current ? withOpacity(CorvasseTheme::systemMint(), 0.16) : QColor(Qt::transparent));
        auto* row = new QHBoxLayout(tab);
        row->setContentsMargins(kTabMargin, kTabMargin, kTabMargin, kTabMargin);
        auto* label = new SymbolLabel(cabinetKindSymbol(kind), cabinetKindLabel(kind), themeFont(TextStyle::body),
                                      CorvasseTheme::text(), tab);
        passClicks(label);
        row->addWidget(label);
        row->addStretch(1);
        // The reload mark has no handler of its own: it passes clicks to the tab, and clicking the
        // current tab asks for its list again.
        if (current) {
            auto* reload = new SymbolLabel(QStringLiteral("arrow.clockwise"), QString(), themeFont(TextStyle::body),
                                           CorvasseTheme::text(), tab);
            reload->setObjectName(QStringLiteral("cabinetTabReload"));
            passClicks(reload);
            row->addWidget(reload);
        }
        // The kind is captured by value because the loop variable is gone by the time of the
        // click. The last argument is false for a list from its start and true in the "Дальше"
        // handler, which continues it.
        connect(tab, &QAbstractButton::clicked, this,
                [this, kind] { model_.cabinet().list(kind, model_.viewer(), false); });
        tabLayout_->addWidget(tab);
        tabs_.push_back(tab);
    }
    // A hidden box takes no place in the layout, so without tabs no double gap is left between the
    // button and the search field.
    tabBox_->setVisible(!tabs_.empty());
}

// Discards all rows and builds those that match the search. The members are cleared along with the
// layout so that the accessors never hand out a widget that is on its way to deletion.
void CabinetEntryColumn::rebuildList() {
    emptyLayoutLater(listLayout_);
    rows_.clear();
    more_ = nullptr;
    limit_ = nullptr;

    const CabinetWorkspace& cabinet = model_.cabinet();
    const auto& selected = cabinet.selected();
    for (const CabinetEntry* entry : visibleCabinetEntries(cabinet.items(), query(), platform::russianLocale())) {
        auto* row = new CabinetPlainButton(kRowRadius, list_);
        row->setObjectName(QStringLiteral("cabinetEntryRow"));
        row->setAccessibleName(QString::fromStdString(entry->title));
        const bool chosen = selected && *selected == *entry;
        row->setGround(chosen ? withOpacity(CorvasseTheme::systemMint(), 0.13) : withOpacity(Qt::white, 0.04));
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(kRowMargin, kRowMargin, kRowMargin, kRowMargin);
        lines->setSpacing(2);
        auto* title = new SymbolLabel(cabinetEntrySymbol(*entry), QString::fromStdString(entry->title),
                                      themeFont(TextStyle::headline), CorvasseTheme::text(), row);
        title->setObjectName(QStringLiteral("cabinetEntryTitle"));
        title->setWordWrap(true);
        passClicks(title);
        lines->addWidget(title);
        auto* subtitle = makeWrappedLabel(QString::fromStdString(entry->subtitle), themeFont(TextStyle::caption),
                                          CorvasseTheme::muted(), row);
        passClicks(subtitle);
        lines->addWidget(subtitle);
        // The handler keeps its own copy of the entry: the pointer from the loop refers to the
        // workspace's items, which may be replaced before the row is clicked.
        connect(row, &QAbstractButton::clicked, this,
                [this, entry = *entry] { model_.cabinet().choose(entry, model_.viewer()); });
        listLayout_->addWidget(row);
        rows_.push_back(row);
    }
    // A next page takes precedence over the limit line, so the two are never shown together. The
    // search does not matter here: even when it hides every loaded row, the button stays, as later
    // pages may hold a match.
    if (cabinet.next()) {
        more_ = new CorvasseButton(QStringLiteral("Дальше"), QStringLiteral("arrow.down"), list_);
        // No separate update is needed when work ends, because busyChanged rebuilds the list and
        // with it this button.
        more_->setEnabled(!cabinet.busy());
        connect(more_, &QAbstractButton::clicked, this,
                [this] { model_.cabinet().list(model_.cabinet().tab(), model_.viewer(), true); });
        listLayout_->addWidget(more_, 0, Qt::AlignLeft);
    } else if (cabinet.limited()) {
        limit_ = makeLabel(QStringLiteral("Сервер ограничил список"), themeFont(TextStyle::caption),
                           CorvasseTheme::text(), list_);
        listLayout_->addWidget(limit_);
    }
    // The stretch takes the spare height, so a short list stays at the top with its rows at their
    // natural height.
    listLayout_->addStretch(1);
}

}  // namespace varnholt
