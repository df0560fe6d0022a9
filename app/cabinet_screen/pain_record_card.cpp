/*
 * Lays out one fixed-size card of the timeline: the date on top, then title and score, then a bar
 * or a line of text. Everything is set in the constructor and nothing changes later, so a new
 * choice means new cards, which PainHistoryBrowser makes on each rebuild.
 */
#include "cabinet_screen/pain_record_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "cabinet_screen/pain_texts.h"
#include "theme/colour_opacity.h"
#include "theme/corvasse_theme.h"
#include "theme/fraction_bar.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kRadius = 9;
constexpr int kMargin = 9;
constexpr int kSpacing = 5;
constexpr int kBarHeight = 4;

/// The record's moment on the timeline: when it happened, else when it was observed, else
/// when it was stored.
const std::optional<std::string>& shownMoment(const PainHistory::Details& record) {
    // The result refers into the record and is good only as long as the record is. storedAt is
    // returned without a test.
    if (record.historyAt) return record.historyAt;
    if (record.observedAt) return record.observedAt;
    return record.storedAt;
}

}  // namespace

// The card keeps a copy of the id and not the record, which goes with its page.
PainRecordCard::PainRecordCard(const PainHistory::Details& record, bool chosen, QWidget* parent)
    : CabinetPlainButton(kRadius, parent), id_(record.id) {
    setObjectName(QStringLiteral("painRecordCard"));
    setFixedSize(kSize);
    setAccessibleName(QString::fromStdString(record.title()));
    setGround(chosen ? withOpacity(CorvasseTheme::mint(), 0.13) : withOpacity(CorvasseTheme::muted(), 0.08));
    setOutline(chosen ? CorvasseTheme::mint() : QColor(Qt::transparent));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);
    auto* date = makeLabel(painDate(shownMoment(record)), themeFont(TextStyle::caption), CorvasseTheme::text(), this);
    date->setObjectName(QStringLiteral("painCardDate"));
    // The children cover much of the button, so each one is handed to passClicks; a child added
    // later needs the same.
    passClicks(date);
    column->addWidget(date);

    auto* line = new QHBoxLayout;
    const QFont bold = themeFont(TextStyle::caption, QFont::Bold);
    auto* title = new SymbolLabel(chosen ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("clock"),
                                  QString::fromStdString(record.title()), bold, CorvasseTheme::text(), this);
    passClicks(title);
    line->addWidget(title);
    line->addStretch(1);
    const std::optional<double> score = record.score();
    auto* scoreText = makeLabel(painScore(score), bold, CorvasseTheme::text(), this);
    scoreText->setObjectName(QStringLiteral("painCardScore"));
    passClicks(scoreText);
    line->addWidget(scoreText);
    column->addLayout(line);

    // This asks whether a score exists, not whether it is above zero: a score of 0 still gets a
    // bar, at 0.
    if (score) {
        // The bar fills the card between its margins: 178 - 2 * 9 = 160.
        QProgressBar* bar = makeFractionBar(kSize.width() - 2 * kMargin, this);
        bar->setObjectName(QStringLiteral("painCardBar"));
        bar->setFixedHeight(kBarHeight);
        QPalette tint = bar->palette();
        tint.setColor(QPalette::Highlight, CorvasseTheme::orange());
        bar->setPalette(tint);
        // A score of 7 fills 0.7 of the bar.
        showFraction(bar, *score / 10.0);
        passClicks(bar);
        column->addWidget(bar);
    } else {
        auto* none = makeLabel(QStringLiteral("Без оценки"), themeFont(TextStyle::caption2), CorvasseTheme::muted(), this);
        none->setObjectName(QStringLiteral("painCardNoScore"));
        passClicks(none);
        column->addWidget(none);
    }
    column->addStretch(1);
}

}  // namespace varnholt
