#pragma once
// The instructor panel of the practice screen, shown while the model's showInstructor is
// set: a notice, one button per teaching event that may be raised by hand (the event
// model's list for the current stage, or every event without a model) and the button
// that draws an event from the event model. No event can be raised while one is active
// or after the session has ended.
#include <QWidget>

#include <vector>

#include "practice/practice_model.h"

class QVBoxLayout;

namespace varnholt {

class CorvasseButton;

/// The events offered by hand: the event model's list for `stage`, or every event in
/// declaration order when there is no event model.
std::vector<Complication> offeredEvents(const EventScheduler* scheduler, std::string_view stage);

class InstructorPanel final : public QWidget {
    Q_OBJECT

public:
    explicit InstructorPanel(PracticeModel& model, QWidget* parent = nullptr);

    /// The event buttons, in the order shown.
    std::vector<CorvasseButton*> eventButtons() const;
    CorvasseButton* modelEventButton() const { return modelEvent_; }

private:
    void refresh();

    PracticeModel& model_;
    QVBoxLayout* eventColumn_ = nullptr;
    std::vector<Complication> offered_;  // the events the buttons were built for
    std::vector<CorvasseButton*> eventButtons_;
    CorvasseButton* modelEvent_ = nullptr;
};

}  // namespace varnholt
