/*
 * Builds a scrolling page once and afterwards replaces only the cards in its grid. The workspace's
 * modelsChanged signal drives refreshCards, which drops the old cards and makes one for each
 * direction of the registry. No list of cards is kept beside the grid: cards() reads them back
 * from the layout, so the layout is the one record of what is shown.
 */
#include "case_screen/specialty_models_view.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "case_screen/case_screen_model.h"
#include "case_screen/direction_card.h"
#include "cases/diagnosis_workspace.h"
#include "theme/page_scroll_area.h"
#include "theme/card_grid_layout.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/wrapping_row_layout.h"
#include "theme/remove_later.h"

namespace varnholt {

namespace {

constexpr int kPagePadding = 24;
constexpr int kPageSpacing = 22;
constexpr int kMinimumColumnWidth = 300;
constexpr int kCardSpacing = 16;
constexpr int kHeaderSpacing = 12;
constexpr int kHeaderLineSpacing = 6;

}  // namespace

SpecialtyModelsView::SpecialtyModelsView(CaseScreenModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("specialtyModelsView"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    scroll_ = makePageScrollArea(this);
    stack->addWidget(scroll_);

    auto* page = new QWidget(scroll_);
    page->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    column->setSpacing(kPageSpacing);
    column->addWidget(buildHeader(page));
    column->addWidget(makeWrappedLabel(QStringLiteral("Общая модель на Vozuvu · отдельный пакет каждого направления · "
                                                      "загрузка по выбранному сценарию"),
                                       themeFont(TextStyle::body), CorvasseTheme::muted(), page));
    grid_ = new QWidget(page);
    gridLayout_ = new CardGridLayout(grid_, kMinimumColumnWidth, kCardSpacing, kCardSpacing);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(grid_);
    column->addWidget(makeWrappedLabel(
        QStringLiteral("Реестр описывает направления и бюджеты. Наличие карточки не означает готовность модели или "
                       "физического симулятора. Поддержка архитектуры inkling2_loop и её обучение на Vozuvu требуют "
                       "отдельной проверки."),
        themeFont(TextStyle::caption), CorvasseTheme::muted(), page));
    // Takes up the spare height, so a short grid leaves the footnote right below it instead of
    // spreading the rows apart.
    column->addStretch(1);
    // Comes after the page has its layout: QScrollArea needs the layout set before setWidget, or
    // the page may not show.
    scroll_->setWidget(page);

    DiagnosisWorkspace& diagnoses = model_.diagnoses();
    // The workspace loads the registry in its own constructor, before this connection can exist,
    // so that first signal is missed here. The direct call below fills the grid; the signal serves
    // later assignments.
    connect(&diagnoses, &DiagnosisWorkspace::modelsChanged, this, &SpecialtyModelsView::refreshCards);
    refreshCards();
}

QWidget* SpecialtyModelsView::buildHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new WrappingRowLayout(header, kHeaderLineSpacing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kHeaderSpacing);
    auto* title = new SymbolLabel(QStringLiteral("square.stack.3d.up"), QStringLiteral("Модули нейрохирургии"),
                                  themeFont(TextStyle::title2, QFont::Bold), CorvasseTheme::text(), header);
    title->setWordWrap(true);
    row->addWidget(title);
    row->addWidget(makeLabel(QStringLiteral("Zozezov 2 Izur"), themeMonospacedFont(TextStyle::caption),
                             CorvasseTheme::mint(), header));
    return header;
}

void SpecialtyModelsView::refreshCards() {
    // A card's button may be what changed the registry.
    for (DirectionCard* card : cards()) removeLater(card, gridLayout_);
    // The old cards are dropped before this check, so an absent registry leaves the grid empty
    // rather than stale.
    if (const auto& registry = model_.diagnoses().models())
        for (const NeurosurgicalDirection& direction : registry->directions)
            gridLayout_->addWidget(new DirectionCard(direction, model_, grid_));
}

std::vector<DirectionCard*> SpecialtyModelsView::cards() const {
    std::vector<DirectionCard*> shown;
    // An item without a widget, or with one of another class, gives null from qobject_cast and is
    // passed over.
    for (int index = 0; index < gridLayout_->count(); ++index)
        if (auto* card = qobject_cast<DirectionCard*>(gridLayout_->itemAt(index)->widget())) shown.push_back(card);
    return shown;
}

// Uses the grid's width, not the view's: a page 700 wide leaves the grid 652 after two paddings of
// 24.
int SpecialtyModelsView::columns() const { return gridLayout_->columnsFor(grid_->width()); }

}  // namespace varnholt
