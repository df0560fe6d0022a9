/*
 * Keeps a column of buttons for raising teaching events by hand in step with the practice model. A
 * click goes straight to the model, and the model's change signals lead to refresh(), which reads
 * everything again: visibility, the offered events and whether the buttons may be pressed. Buttons
 * are rebuilt only when the offered list differs from the one they were built for, and are
 * otherwise reused.
 */
#include "practice/instructor_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "practice/practice_look.h"
#include "practice/session_button.h"
#include "simulator/complication.h"
#include "theme/corvasse_button.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 8;

}  // namespace

std::vector<Complication> offeredEvents(const EventScheduler* scheduler, std::string_view stage) {
    if (scheduler) return scheduler->events(stage);
    return {allComplications().begin(), allComplications().end()};
}

InstructorPanel::InstructorPanel(PracticeModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("instructorPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    QLabel* notice = makeLabel(QStringLiteral("Ручное управление для разработки и совместного разбора."),
                               themeFont(TextStyle::caption2), practiceOrange(), this);
    notice->setWordWrap(true);
    column->addWidget(notice);
    // The event buttons get a column of their own, so rebuilt ones land above the model event
    // button and not after it.
    eventColumn_ = new QVBoxLayout;
    eventColumn_->setSpacing(kSpacing);
    column->addLayout(eventColumn_);
    modelEvent_ = makeSessionButton(QStringLiteral("Событие по учебной модели"), ControlSize::small, this);
    connect(modelEvent_, &QAbstractButton::clicked, this, [this] { model_.randomEvent(); });
    column->addWidget(modelEvent_);

    connect(&model_, &PracticeModel::sessionChanged, this, &InstructorPanel::refresh);
    connect(&model_, &PracticeModel::opticsChanged, this, &InstructorPanel::refresh);
    // The first call also builds the buttons: offered_ starts empty, so a non-empty list counts as
    // a change.
    refresh();
}

std::vector<CorvasseButton*> InstructorPanel::eventButtons() const { return eventButtons_; }

void InstructorPanel::refresh() {
    const TrainingSession& session = model_.session();
    setVisible(model_.showInstructor());
    std::vector<Complication> offered = offeredEvents(model_.scheduler(), session.current().id);
    if (offered != offered_) {
        // The list changes with the stage only; a button may be the sender of this
        // change, so the old ones go once the event loop is back.
        for (CorvasseButton* button : eventButtons_) {
            // The button lives on until the event loop runs, so hiding it frees its place in the
            // column at once.
            button->hide();
            button->deleteLater();
        }
        eventButtons_.clear();
        offered_ = std::move(offered);
        for (Complication event : offered_) {
            auto* button = makeSessionButton(practiceText(title(event)), ControlSize::small, this);
            button->setObjectName(practiceText(rawValue(event)));
            // The event is captured by value, since the loop variable is gone by the time of a
            // click.
            connect(button, &QAbstractButton::clicked, this, [this, event] { model_.inject(event); });
            eventColumn_->addWidget(button);
            eventButtons_.push_back(button);
        }
    }
    // Set on every refresh and not only after a rebuild, because an event can start or end while
    // the list stays the same.
    const bool open = !session.complication && !session.ended;
    for (CorvasseButton* button : eventButtons_) button->setEnabled(open);
    modelEvent_->setEnabled(open);
}

}  // namespace varnholt
