/*
 * Lays out two halves for comparison: the chosen case card on the left, the open study on the
 * right. The study half is written once from the source in the constructor and its labels are not
 * kept. The card half holds two alternatives, a "none chosen" line and a group of labels, and
 * setPatient switches between them and fills the labels. It can be called as often as the choice
 * changes, and the constructor itself calls it with null to set the first state.
 */
#include "case_screen/link_identity_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

#include "case_screen/link_source.h"
#include "cases/case_records.h"
#include "platform/utf8_text.h"
#include "theme/corvasse_theme.h"
#include "theme/line_limited_label.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kInset = 16;
constexpr int kColumnSpacing = 18;
constexpr int kLineSpacing = 7;
constexpr qreal kRadius = 12;
constexpr int kGoalLines = 3;

QColor boxFill() { return QColor::fromRgbF(1, 1, 1, 0.055f); }

// Installs the layout on `owner` and puts the heading in as its first line. The caller adds the
// remaining lines to the returned layout, which `owner` owns.
QVBoxLayout* column(QWidget* owner, const QString& symbol, const QString& heading) {
    auto* lines = new QVBoxLayout(owner);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(kLineSpacing);
    lines->addWidget(new SymbolLabel(symbol, heading, themeFont(TextStyle::subheadline), CorvasseTheme::mint(), owner));
    return lines;
}

// The text can be selected with the mouse, so a name or an ID can be copied from either half.
QLabel* line(const QString& text, const QFont& font, QWidget* parent) {
    QLabel* label = makeWrappedLabel(text, font, CorvasseTheme::text(), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

LinkIdentityBox::LinkIdentityBox(const LinkSource& source, QWidget* parent) : RoundedPanel(boxFill(), kRadius, parent) {
    setObjectName(QStringLiteral("identityBox"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kInset, kInset, kInset, kInset);
    row->setSpacing(kColumnSpacing);

    const QFont body = themeFont(TextStyle::subheadline);
    const QFont headline = themeFont(TextStyle::headline);
    const QFont monospaced = themeMonospacedFont(TextStyle::subheadline);

    auto* caseColumn = new QWidget(this);
    QVBoxLayout* caseLines = column(caseColumn, QStringLiteral("person.text.rectangle"), QStringLiteral("Карточка"));
    noCard_ = line(QStringLiteral("Карточка не выбрана"), body, caseColumn);
    caseLines->addWidget(noCard_);
    // The card's labels share one holder so that setPatient can show or hide them together.
    card_ = new QWidget(caseColumn);
    auto* cardLines = new QVBoxLayout(card_);
    cardLines->setContentsMargins(0, 0, 0, 0);
    cardLines->setSpacing(kLineSpacing);
    // Created empty; the texts come from setPatient.
    fullName_ = line({}, headline, card_);
    pseudonym_ = line({}, monospaced, card_);
    diagnosis_ = line({}, body, card_);
    goal_ = new LineLimitedLabel(kGoalLines, body, CorvasseTheme::text(), card_);
    for (QLabel* label : {fullName_, pseudonym_, diagnosis_}) cardLines->addWidget(label);
    cardLines->addWidget(goal_);
    caseLines->addWidget(card_);
    // The stretch takes the spare height, which keeps the lines at the top when the other half is
    // taller.
    caseLines->addStretch(1);

    auto* studyColumn = new QWidget(this);
    QVBoxLayout* studyLines = column(studyColumn, QStringLiteral("square.stack.3d.up"), QStringLiteral("Из DICOM"));
    studyLines->addWidget(line(source.name, headline, studyColumn));
    // A study without a Patient ID says so in words, so the line never ends in a bare "ID ".
    const QString id = source.patientID.empty() ? QStringLiteral("не указан") : platform::utf8Text(source.patientID);
    studyLines->addWidget(line(QStringLiteral("ID ") + id, monospaced, studyColumn));
    studyLines->addWidget(line(QStringLiteral("Дата рождения · ") + source.birthDate, body, studyColumn));
    studyLines->addWidget(line(
        (source.teaching ? QStringLiteral("Конвертация · ") : QStringLiteral("Исследование · ")) + source.studyDate,
        body, studyColumn));
    studyLines->addStretch(1);

    // Equal shares whatever the texts ask for.
    for (QWidget* half : {caseColumn, studyColumn}) half->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(caseColumn, 1);
    row->addWidget(makeVerticalDivider(CorvasseTheme::line(), this));
    row->addWidget(studyColumn, 1);
    // Has to come after both alternatives exist, since it sets the visibility of noCard_ and
    // card_.
    setPatient(nullptr);
}

// Copies the texts out of `patient` and keeps no pointer to it. Null returns before the labels are
// touched: they keep the former card's texts, but their holder is hidden.
void LinkIdentityBox::setPatient(const PatientRehearsal* patient) {
    noCard_->setVisible(!patient);
    card_->setVisible(patient != nullptr);
    if (!patient) return;
    fullName_->setText(platform::utf8Text(patient->fullName));
    pseudonym_->setText(platform::utf8Text(patient->pseudonym()));
    // Code, level and side in this fixed order, for example "M51.1 · L5-S1 · Левая".
    const QStringList facts{platform::utf8Text(patient->diagnosisCode.value_or(std::string())),
                            platform::utf8Text(patient->level), platform::utf8Text(patient->side)};
    diagnosis_->setText(facts.join(QStringLiteral(" · ")));
    // A card without an aim sets an empty text, which clears the aim of the card shown before.
    goal_->setText(platform::utf8Text(patient->operationGoal.value_or(std::string())));
}

}  // namespace varnholt
