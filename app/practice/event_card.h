#pragma once
// The card of the active teaching event on the practice screen, shown while the session
// has one whether the instructor panel is shown or not: the instructor's cue (only for an
// event from the event model), the explanation, the debriefing question, and the buttons
// that acknowledge the event, resume the exercise (recoverable events, instructor only)
// and finish the session for review.
#include <QWidget>

#include "practice/practice_model.h"

class QLabel;

namespace varnholt {

class CorvasseButton;

class EventCard final : public QWidget {
    Q_OBJECT

public:
    explicit EventCard(PracticeModel& model, QWidget* parent = nullptr);

    QLabel* cue() const { return cue_; }
    QLabel* explanation() const { return explanation_; }
    QLabel* reviewPrompt() const { return prompt_; }
    CorvasseButton* acknowledgeButton() const { return acknowledge_; }
    CorvasseButton* resumeButton() const { return resume_; }
    CorvasseButton* finishButton() const { return finish_; }

private:
    void refresh();

    PracticeModel& model_;
    QLabel* cue_ = nullptr;
    QLabel* explanation_ = nullptr;
    QLabel* prompt_ = nullptr;
    CorvasseButton* acknowledge_ = nullptr;
    CorvasseButton* resume_ = nullptr;
    CorvasseButton* finish_ = nullptr;
};

}  // namespace varnholt
