/*
 * Builds one direction's card from top to bottom in a single vertical layout, and all of it
 * happens in the constructor. The texts go in first, then one widget for each source that can be
 * read, and the button comes last. Nothing is refreshed later, so a changed direction needs a new
 * card. Afterwards the card acts through the model alone: a source link asks it to open the
 * address, and the button leaves a status text with the patient workspace and then switches to the
 * patients screen.
 */
#include "case_screen/direction_card.h"

#include <QStringList>
#include <QVBoxLayout>

#include "case_screen/case_screen_model.h"
#include "case_screen/source_link.h"
#include "cases/patient_workspace.h"
#include "platform/utf8_text.h"
#include "theme/caption_link.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/elided_label.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kPadding = 20;
constexpr int kSpacing = 13;
constexpr qreal kRadius = 16;

QColor cardFill() { return QColor::fromRgbF(1, 1, 1, 0.035f); }

// The symbol depends on the id alone. An id with "spine" anywhere in it, in lower case, gets the
// standing figure; any other id, an empty one included, gets the brain.
QString directionSymbol(const std::string& id) {
    return id.find("spine") != std::string::npos ? QStringLiteral("figure.stand")
                                                 : QStringLiteral("brain.head.profile");
}

// Joins the prefixes in their given order: "M51" and "M54" give "МКБ-10: M51, M54". An empty list
// leaves the heading alone.
QString prefixesText(const std::vector<std::string>& prefixes) {
    QStringList texts;
    for (const std::string& prefix : prefixes) texts << platform::utf8Text(prefix);
    return QStringLiteral("МКБ-10: ") + texts.join(QStringLiteral(", "));
}

}  // namespace

// QString::number ignores the locale, which keeps the digits ungrouped: 1500 reads "1500 МиБ".
QString packageLimitText(std::int64_t budgetMiB) {
    return QStringLiteral("Лимит пакета: ") + QString::number(budgetMiB) +
           QStringLiteral(" МиБ · целевой бюджет, веса ещё не обучены");
}

// Everything needed from `direction` is copied into widgets or handlers here, so it has to live
// only for this call, unlike `model`.
DirectionCard::DirectionCard(const NeurosurgicalDirection& direction, CaseScreenModel& model, QWidget* parent)
    : RoundedPanel(cardFill(), kRadius, parent) {
    setObjectName(platform::utf8Text(direction.id));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    const QString title = platform::utf8Text(direction.title);
    auto* heading = new SymbolLabel(directionSymbol(direction.id), title, themeFont(TextStyle::headline),
                                    CorvasseTheme::text(), this);
    heading->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(makeWrappedLabel(platform::utf8Text(direction.goalHint), themeFont(TextStyle::caption),
                                       CorvasseTheme::muted(), this));
    column->addWidget(makeWrappedLabel(prefixesText(direction.icdPrefixes), themeMonospacedFont(TextStyle::caption2),
                                       CorvasseTheme::mint(), this));
    column->addWidget(makeWrappedLabel(packageLimitText(direction.adapterBudgetMiB), themeFont(TextStyle::caption),
                                       CorvasseTheme::muted(), this));
    // The same notice on every card, whatever the direction's status says.
    auto* notice = new SymbolLabel(QStringLiteral("clock"), QStringLiteral("Подготовка корпуса и проверка"),
                                   themeFont(TextStyle::caption), CorvasseTheme::orange(), this);
    notice->setWordWrap(true);
    column->addWidget(notice);
    // addSources appends to the end of the column, so this call's place puts the sources between
    // the notice and the button.
    addSources(direction.sourceURLs, model);

    newOperation_ = new CorvasseButton(QStringLiteral("Новая операция"), QStringLiteral("plus.square"), this);
    newOperation_->setAccessibleDescription(title);
    // The title is captured by value because the handler runs long after the constructor's local
    // is gone.
    connect(newOperation_, &QAbstractButton::clicked, this, [&model, title] {
        // The direction reaches the case screen only as this text; no field of the new case is
        // filled in here.
        model.patients().setStatus(QStringLiteral("Выбрано направление: ") + title +
                                   QStringLiteral(". Создайте операцию с диагнозом и целью."));
        model.showPatients();
    });
    column->addWidget(newOperation_, 0, Qt::AlignLeft);
}

// Relies on the constructor having installed the QVBoxLayout already; the cast is not checked.
void DirectionCard::addSources(const std::vector<std::string>& sourceURLs, CaseScreenModel& model) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    for (const std::string& text : sourceURLs) {
        const std::optional<SourceLink> source = sourceLink(platform::utf8Text(text));
        // A text that yields no source link is left out without a trace on the card.
        if (!source) continue;
        if (source->opens()) {
            auto* link = new CaptionLink(source->label, QStringLiteral("arrow.up.right.square"), this);
            link->setElidesText(true);
            link->setAddress(source->address);
            link->setOpener([&model](const QUrl& address) { model.openInBrowser(address); });
            column->addWidget(link, 0, Qt::AlignLeft);
        } else {
            // A source that has a label but does not open is still shown, as muted text that
            // cannot be clicked.
            auto* label = new ElidedLabel(themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
            label->setFullText(source->label);
            column->addWidget(label, 0, Qt::AlignLeft);
        }
    }
}

}  // namespace varnholt
