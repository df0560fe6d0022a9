/*
 * Builds one module's card in a single pass from top to bottom: a vertical stack receives labels,
 * spaced text blocks and the source links, and each gets the card as parent, so deleting the card
 * removes them too. Nothing is kept for later updates; CourseView deletes the card and calls
 * makeCourseCard again when the modules, the sources or the choice change.
 */
#include "course/course_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "course/course_lookup.h"
#include "course/spaced_text_label.h"
#include "platform/utf8_text.h"
#include "theme/caption_link.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kMaximumWidth = 750;
constexpr int kPadding = 32;
constexpr int kSpacing = 22;
constexpr int kLargeTitleSize = 26;
constexpr int kSummaryLineGap = 6;
constexpr int kTextLineGap = 5;
constexpr qreal kIdTracking = 2;

using platform::utf8Text;

}  // namespace

QWidget* makeCourseCard(const CourseModule& module, const std::vector<SourceRecord>& sources, QWidget* parent) {
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("courseCard"));
    // The limit includes the padding: at 750 points the stack has 750 − 2 · 32 = 686 points for
    // its text.
    card->setMaximumWidth(kMaximumWidth);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);
    const QColor text = CorvasseTheme::text();

    QFont idFont = themeMonospacedFont(TextStyle::caption);
    // AbsoluteSpacing makes the tracking a distance in pixels added between letters; read as a
    // percentage, the same 2 would squeeze the text together.
    idFont.setLetterSpacing(QFont::AbsoluteSpacing, kIdTracking);
    stack->addWidget(makeLabel(QStringLiteral("МОДУЛЬ ") + utf8Text(module.id), idFont, CorvasseTheme::mint(), card));
    stack->addWidget(
        makeWrappedLabel(utf8Text(module.title), themeFontOfSize(kLargeTitleSize, QFont::Bold), text, card));
    stack->addWidget(
        new SpacedTextLabel(utf8Text(module.summary), themeFont(TextStyle::body), text, kSummaryLineGap, card));

    const QFont headline = themeFont(TextStyle::headline);
    stack->addWidget(makeLabel(QStringLiteral("Цели занятия"), headline, text, card));
    for (const std::string& objective : module.objectives)
        stack->addWidget(
            makeWrappedLabel(QStringLiteral("• ") + utf8Text(objective), themeFont(TextStyle::body), text, card));
    stack->addWidget(makeLabel(QStringLiteral("Практическое задание"), headline, text, card));
    stack->addWidget(
        new SpacedTextLabel(utf8Text(module.practice), themeFont(TextStyle::body), text, kTextLineGap, card));
    stack->addWidget(makeLabel(QStringLiteral("Разбор с преподавателем"), headline, text, card));
    stack->addWidget(
        new SpacedTextLabel(utf8Text(module.criteria), themeFont(TextStyle::body), text, kTextLineGap, card));
    stack->addWidget(makeDivider(CorvasseTheme::line(), card));

    // A source with no catalogue entry or no accepted address gets no link, so the card can end up
    // with none.
    for (const CourseMaterial& material : courseMaterials(module, sources)) {
        auto* link = new CaptionLink(material.label, QString(), card);
        link->setElidesText(true);
        link->setAddress(material.address);
        // The left alignment keeps the link at its own width; without it the stack would stretch
        // the link across the card.
        stack->addWidget(link, 0, Qt::AlignLeft);
    }
    stack->addWidget(makeWrappedLabel(QString::fromUtf8(kProgrammeNote), themeFont(TextStyle::caption),
                                      CorvasseTheme::orange(), card));
    return card;
}

}  // namespace varnholt
