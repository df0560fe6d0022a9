/*
 * Presents the session's active event and hands the button clicks to the practice actions, which
 * work on the model. The constructor builds the labels and buttons once; refresh() then fills,
 * shows and enables them from the session whenever the model signals a change. The card keeps no
 * copy of the session, so what it shows follows the model alone. The model is held by reference
 * and must outlive the card.
 */
#include "practice/event_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "practice/practice_actions.h"
#include "practice/practice_look.h"
#include "practice/session_button.h"
#include "simulator/complication.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 8;

// The label starts empty; refresh() supplies its text once there is an event.
QLabel* makeWrappedLabel(const QFont& font, const QColor& colour, QWidget* parent) {
    QLabel* label = makeLabel(QString(), font, colour, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

EventCard::EventCard(PracticeModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("eventCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    cue_ = makeWrappedLabel(themeFont(TextStyle::callout, QFont::Bold), CorvasseTheme::text(), this);
    column->addWidget(cue_);
    explanation_ = makeWrappedLabel(themeFont(TextStyle::caption), practiceOrange(), this);
    column->addWidget(explanation_);
    prompt_ = makeWrappedLabel(themeFont(TextStyle::caption), CorvasseTheme::text(), this);
    column->addWidget(prompt_);

    acknowledge_ = makeSessionButton(QStringLiteral("Проблема распознана"), ControlSize::regular, this);
    connect(acknowledge_, &QAbstractButton::clicked, this, [this] { acknowledgeEvent(model_); });
    column->addWidget(acknowledge_);
    resume_ = makeSessionButton(QStringLiteral("Продолжить учебный разбор"), ControlSize::regular, this);
    connect(resume_, &QAbstractButton::clicked, this, [this] { resumeExercise(model_); });
    column->addWidget(resume_);
    finish_ = makeSessionButton(QStringLiteral("Завершить для разбора"), ControlSize::regular, this);
    connect(finish_, &QAbstractButton::clicked, this, [this] { finishForReview(model_); });
    column->addWidget(finish_);

    connect(&model_, &PracticeModel::sessionChanged, this, &EventCard::refresh);
    connect(&model_, &PracticeModel::opticsChanged, this, &EventCard::refresh);
    // The signals report later changes only, so the state at construction is read here.
    refresh();
}

void EventCard::refresh() {
    const TrainingSession& session = model_.session();
    // Without an event the card is hidden with its old texts in place; the refresh for the next
    // event overwrites them.
    setVisible(session.complication.has_value());
    if (!session.complication) return;
    const Complication event = *session.complication;
    // An event without a scenario has no cue, and hiding the label also closes its row in the
    // column.
    cue_->setVisible(session.scenario.has_value());
    cue_->setText(session.scenario ? practiceText(session.scenario->cue) : QString());
    // The qualification is needed: inside the class, plain explanation finds the label's accessor
    // first.
    explanation_->setText(practiceText(varnholt::explanation(event)));
    prompt_->setText(practiceText(session.reviewPrompt()));
    // One flag drives both buttons in opposite directions: until the event is acknowledged
    // resuming is disabled, and afterwards acknowledging is.
    acknowledge_->setEnabled(!session.complicationAcknowledged);
    // For a critical event resuming stays hidden even with the instructor panel on, while finish_
    // is left visible and enabled.
    resume_->setVisible(!isCritical(event) && model_.showInstructor());
    resume_->setEnabled(session.complicationAcknowledged);
}

}  // namespace varnholt
