/*
 * Builds a scrolling grid with one card per surgical tool and carries the learner's choice into
 * the practice model. The cards are made once in the constructor and not refreshed afterwards, so
 * the view listens to no model signal. A card's button calls choose(), which changes the session
 * and then switches the section. Each card is named after its tool's raw value, and card() finds
 * it again by that name, so the two must build the name in the same way.
 */
#include "practice/instruments_view.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/utf8_text.h"
#include "practice/practice_look.h"
#include "theme/page_scroll_area.h"
#include "theme/card_grid_layout.h"
#include "theme/instrument_glyph.h"
#include "practice/practice_model.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kMinimumColumnWidth = 290;
constexpr int kColumnSpacing = 8;
constexpr int kRowSpacing = 18;
constexpr int kGridPadding = 24;
constexpr int kCardPadding = 22;
constexpr int kCardSpacing = 14;
constexpr qreal kCardRadius = 18;
constexpr int kGlyphSide = 58;
// A floor and not a fixed height: shorter purposes are padded to 65 so that the buttons below them
// line up, while longer ones still grow.
constexpr int kPurposeMinimumHeight = 65;

QLabel* wrappedLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    QLabel* label = makeLabel(text, font, colour, parent);
    label->setWordWrap(true);
    // Text starts at the top, so the spare height of a padded label falls below the words.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget* makeCard(SurgicalTool tool, InstrumentsView* view, QWidget* parent) {
    auto* card = new RoundedPanel(cardFill(), kCardRadius, parent);
    // The raw value is passed with its length, so the conversion does not depend on a terminating
    // zero.
    card->setObjectName(QString::fromLatin1(rawValue(tool).data(), static_cast<qsizetype>(rawValue(tool).size())));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(kCardSpacing);

    auto* glyph = new InstrumentGlyph(tool, card);
    glyph->setFixedSize(kGlyphSide, kGlyphSide);
    setForeground(glyph, CorvasseTheme::mint());
    column->addWidget(glyph, 0, Qt::AlignHCenter);

    column->addWidget(
        wrappedLabel(platform::utf8Text(title(tool)), themeFont(TextStyle::headline), CorvasseTheme::text(), card));
    QLabel* purposeLabel = wrappedLabel(platform::utf8Text(purpose(tool)), themeFont(TextStyle::subheadline),
                                        CorvasseTheme::muted(), card);
    purposeLabel->setMinimumHeight(kPurposeMinimumHeight);
    column->addWidget(purposeLabel);

    auto* choose = new CorvasseButton(QStringLiteral("Выбрать"), QStringLiteral("checkmark.circle"), card);
    // Every card's button carries the same caption; the tool's title in the description tells them
    // apart for a screen reader.
    choose->setAccessibleDescription(platform::utf8Text(title(tool)));
    // The view is the connection's context, so the captured pointer is not used once the view is
    // gone.
    QObject::connect(choose, &QAbstractButton::clicked, view, [view, tool] { view->choose(tool); });
    column->addWidget(choose, 0, Qt::AlignLeft);

    column->addWidget(wrappedLabel(QStringLiteral("Геометрия инструмента учебная. Производитель, размеры и IFU ещё "
                                                  "не привязаны к серийному изделию."),
                                   themeFont(TextStyle::caption2), CorvasseTheme::muted(), card));
    return card;
}

}  // namespace

InstrumentsView::InstrumentsView(PracticeModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("instrumentsView"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    scroll_ = makePageScrollArea(this);
    stack->addWidget(scroll_);

    auto* content = new QWidget(scroll_);
    content->setAutoFillBackground(false);
    grid_ = new CardGridLayout(content, kMinimumColumnWidth, kColumnSpacing, kRowSpacing);
    grid_->setContentsMargins(kGridPadding, kGridPadding, kGridPadding, kGridPadding);
    for (SurgicalTool tool : allSurgicalTools()) grid_->addWidget(makeCard(tool, this, content));
    // The scroll area takes ownership of the content here. QScrollArea expects the widget's layout
    // to exist by then, so this follows the filling of the grid.
    scroll_->setWidget(content);
}

void InstrumentsView::choose(SurgicalTool tool) {
    // Edits a copy and hands the whole session back, so everything but the selected tool returns
    // unchanged. The session is set before persist(), so that the new tool is what gets saved.
    TrainingSession session = model_->session();
    session.selectedTool = tool;
    model_->setSession(session);
    model_->setStatus(platform::utf8Text(purpose(tool)));
    model_->persist();
    model_->open(PracticeSection::practice);
}

QWidget* InstrumentsView::card(SurgicalTool tool) const {
    // Only the content's direct children are searched, so a widget inside a card cannot match by
    // name. The result is null when no card bears the name.
    return scroll_->widget()->findChild<QWidget*>(
        QString::fromLatin1(rawValue(tool).data(), static_cast<qsizetype>(rawValue(tool).size())),
        Qt::FindDirectChildrenOnly);
}

// Measured on the scrolled content and not on the view, whose width may include a vertical scroll
// bar.
int InstrumentsView::columns() const { return grid_->columnsFor(scroll_->widget()->width()); }

}  // namespace varnholt
