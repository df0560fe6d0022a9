/*
 * Lays out the stage card and keeps it in step with the practice model. The constructor creates
 * the labels without text, connects the buttons and the model's two signals, then runs both
 * refreshes once by hand. The click handlers touch no widget themselves: they call the model or
 * confirmLandmark, and the card follows when the model emits sessionChanged or statusChanged. The
 * model is held by reference, so it must outlive the panel.
 */
#include "practice/task_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "practice/practice_actions.h"
#include "practice/session_button.h"
#include "simulator/curriculum.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/line_limited_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr qreal kCornerRadius = 16;
constexpr int kPadding = 14;
constexpr int kSpacing = 9;
constexpr int kStatusLines = 3;

/// The stages whose landmark is confirmed by a button rather than on the field.
bool confirmsLandmark(std::string_view stage) { return stage == "plan" || stage == "level" || stage == "optics"; }

}  // namespace

// Turns a zero-based index into a one-based count held within 1..kStageCount. An index of -3 is
// raised to 0 and shown as 1; an index equal to kStageCount would give one too many and is cut
// back to kStageCount.
QString stageCounter(int64_t stageIndex) {
    const int64_t shown = std::min(std::max<int64_t>(stageIndex, 0) + 1, Curriculum::kStageCount);
    return QString::number(shown) + u'/' + QString::number(Curriculum::kStageCount);
}

TaskPanel::TaskPanel(PracticeModel& model, QWidget* parent)
    : RoundedPanel(cardFill(), kCornerRadius, parent), model_(model) {
    setObjectName(QStringLiteral("taskPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    auto* headingRow = new QHBoxLayout;
    heading_ = makeLabel(QString(), themeFont(TextStyle::headline), CorvasseTheme::text(), this);
    heading_->setWordWrap(true);
    headingRow->addWidget(heading_, 1);
    counter_ = makeLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::mint(), this);
    headingRow->addWidget(counter_, 0, Qt::AlignTop);
    column->addLayout(headingRow);

    task_ = makeLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    task_->setWordWrap(true);
    column->addWidget(task_);
    status_ = new LineLimitedLabel(kStatusLines, themeFont(TextStyle::caption), CorvasseTheme::mint(), this);
    column->addWidget(status_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    confirm_ = makeSessionButton(QStringLiteral("Подтвердить ориентир"), ControlSize::small, this);
    connect(confirm_, &QAbstractButton::clicked, this, [this] { confirmLandmark(model_); });
    actions->addWidget(confirm_);
    advance_ =
        makeSessionButton(QStringLiteral("Завершить этап"), ControlSize::small, this, QStringLiteral("arrow.right"));
    advance_->setProminent(true);
    connect(advance_, &QAbstractButton::clicked, this, [this] { model_.advance(); });
    actions->addWidget(advance_);
    review_ = makeSessionButton(QStringLiteral("Открыть разбор"), ControlSize::small, this);
    connect(review_, &QAbstractButton::clicked, this, [this] { model_.open(PracticeSection::review); });
    actions->addWidget(review_);
    // The trailing stretch keeps the buttons packed to the left when confirm_ or review_ is hidden
    // and gives up its place.
    actions->addStretch(1);
    column->addLayout(actions);

    connect(&model_, &PracticeModel::sessionChanged, this, &TaskPanel::refreshSession);
    connect(&model_, &PracticeModel::statusChanged, this, &TaskPanel::refreshStatus);
    // The signals report only later changes, so the first contents are filled in here, after every
    // widget the refreshes dereference exists.
    refreshSession();
    refreshStatus();
}

void TaskPanel::refreshSession() {
    const TrainingSession& session = model_.session();
    const TrainingStage& stage = session.current();
    heading_->setText(session.completed() ? QStringLiteral("Сессия завершена") : practiceText(stage.title));
    counter_->setText(stageCounter(session.clampedStageIndex()));
    task_->setText(practiceText(stage.task));
    // The text is set even when the session is an exam; only its visibility depends on that, so
    // the label is current whenever it is shown.
    task_->setVisible(!session.exam);
    confirm_->setVisible(confirmsLandmark(stage.id));
    confirm_->setEnabled(!session.ended);
    advance_->setEnabled(session.canAdvance());
    review_->setVisible(session.ended);
}

void TaskPanel::refreshStatus() { status_->setText(model_.status()); }

}  // namespace varnholt
