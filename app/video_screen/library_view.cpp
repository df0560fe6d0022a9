/*
 * Shows the searchable card list of the catalogue. The search field and the kind choice hold the
 * filter state themselves, and a change in either rebuilds the cards from the model's records.
 * When the catalogue changes, the kinds are refilled first and the cards after, because the cards
 * are filtered by the kind then selected.
 */
#include "video_screen/library_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "theme/corvasse_input.h"
#include "theme/corvasse_theme.h"
#include "theme/eliding_combo_box.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video_screen/library_card.h"
#include "video_screen/library_filter.h"
#include "video_screen/video_screen_model.h"

namespace varnholt {

namespace {

constexpr int kMargin = 24;
constexpr int kSpacing = 14;
constexpr int kCardSpacing = 12;
constexpr int kKindChoiceWidth = 240;

}  // namespace

LibraryView::LibraryView(VideoScreenModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    search_ = new CorvasseInput(this);
    search_->setPlaceholderText(QStringLiteral("Название, метод, осложнение…"));
    search_->setAccessibleName(QStringLiteral("Поиск"));
    controls->addWidget(search_, 1);
    controls->addWidget(
        makeLabel(QStringLiteral("Тип"), themeFont(TextStyle::subheadline), CorvasseTheme::text(), this));
    kind_ = new ElidingComboBox(QStringLiteral("Тип"), this);
    kind_->setFixedWidth(kKindChoiceWidth);
    controls->addWidget(kind_);
    column->addLayout(controls);

    summary_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    column->addWidget(summary_);

    scroll_ = new QScrollArea(this);
    // The list takes the width of the viewport, so wrapped labels break there; there is no
    // horizontal scroll bar to reach anything wider.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* list = new QWidget;
    cardColumn_ = new QVBoxLayout(list);
    cardColumn_->setContentsMargins(0, 0, 0, 0);
    cardColumn_->setSpacing(kCardSpacing);
    // This stretch stays the last item: it keeps a short list at the top, and rebuildCards inserts
    // in front of it.
    cardColumn_->addStretch(1);
    scroll_->setWidget(list);
    column->addWidget(scroll_, 1);

    connect(search_, &QLineEdit::textChanged, this, &LibraryView::rebuildCards);
    connect(kind_, &QComboBox::currentTextChanged, this, &LibraryView::rebuildCards);
    connect(&model_, &VideoScreenModel::sourcesChanged, this, [this] {
        rebuildKinds();
        rebuildCards();
    });
    // The kind choice is still empty here and model_ may already hold records, so the first fill
    // is done by hand.
    rebuildKinds();
    rebuildCards();
}

void LibraryView::rebuildKinds() {
    // The chosen kind stays while the catalogue still has it; else every kind.
    const QString chosen = kind_->count() ? kind_->currentText() : kEveryKind;
    // Clearing and refilling would emit currentTextChanged and rebuild the cards from a
    // half-filled choice. As the signals stay blocked to the end of the method, the caller must
    // run rebuildCards itself.
    const QSignalBlocker quiet(kind_);
    kind_->clear();
    const QStringList kinds = libraryKinds(model_.sources());
    kind_->addItems(kinds);
    // indexOf gives -1 for a kind that is gone; max turns it into 0, where libraryKinds puts
    // kEveryKind.
    kind_->setCurrentIndex(std::max(0, int(kinds.indexOf(chosen))));
}

void LibraryView::rebuildCards() {
    // Deleting a widget also takes it out of its layout, so only the stretch remains there.
    for (LibraryCard* card : cards_) delete card;
    cards_.clear();
    const std::vector<SourceRecord>& sources = model_.sources();
    const std::vector<const SourceRecord*> shown = filteredSources(sources, kind_->currentText(), search_->text());
    for (const SourceRecord* record : shown) {
        auto* card = new LibraryCard(*record, scroll_->widget());
        // With two cards and the stretch the count is 3, so the next card goes in at index 2,
        // keeping catalogue order.
        cardColumn_->insertWidget(cardColumn_->count() - 1, card);
        cards_.push_back(card);
    }
    summary_->setText(librarySummary(shown.size(), sources.size()));
}

}  // namespace varnholt
