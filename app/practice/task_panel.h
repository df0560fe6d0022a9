#pragma once
// The task panel of the practice screen: the current stage (or "Сессия завершена") with
// the counter n/N, the stage's task unless the session runs without hints, the status
// line, and the stage actions: confirming the landmark, finishing the stage and opening
// the journal.
#include "practice/practice_look.h"
#include "practice/practice_model.h"

class QLabel;

namespace varnholt {

class CorvasseButton;
class LineLimitedLabel;

/// The counter "n/N" of the task panel for the session's stage index (n never above N).
QString stageCounter(int64_t stageIndex);

class TaskPanel final : public RoundedPanel {
    Q_OBJECT

public:
    explicit TaskPanel(PracticeModel& model, QWidget* parent = nullptr);

    QLabel* heading() const { return heading_; }
    QLabel* counter() const { return counter_; }
    QLabel* task() const { return task_; }
    LineLimitedLabel* status() const { return status_; }
    CorvasseButton* confirmButton() const { return confirm_; }
    CorvasseButton* advanceButton() const { return advance_; }
    CorvasseButton* reviewButton() const { return review_; }

private:
    void refreshSession();
    void refreshStatus();

    PracticeModel& model_;
    QLabel* heading_ = nullptr;
    QLabel* counter_ = nullptr;
    QLabel* task_ = nullptr;
    LineLimitedLabel* status_ = nullptr;
    CorvasseButton* confirm_ = nullptr;
    CorvasseButton* advance_ = nullptr;
    CorvasseButton* review_ = nullptr;
};

}  // namespace varnholt
