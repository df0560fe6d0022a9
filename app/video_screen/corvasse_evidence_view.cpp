/*
 * Shows the evidence of one training stage beside a list of stages, following the session's
 * current stage until the user picks another. Both a pick and a session change go through refresh,
 * which updates the row marks and redraws the column only if the shown stage differs from
 * drawnStage_. A change of the sources goes straight to rebuildColumn, because the stage is then
 * the same and refresh would stop early. Cues in the column lead to openCue, which allows one
 * player at a time.
 */
#include "video_screen/corvasse_evidence_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "simulator/curriculum.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video_screen/corvasse_evidence.h"
#include "video_screen/evidence_column.h"
#include "video_screen/evidence_player.h"
#include "video_screen/evidence_stage_row.h"
#include "video_screen/video_screen_model.h"

namespace varnholt {

namespace {

constexpr QSize kSheetSize{940, 720};
constexpr int kTitlePadding = 16;
constexpr int kListWidth = 248;
constexpr int kListSpacing = 5;
constexpr int kListPadding = 9;
constexpr int kListNotePadding = 8;
constexpr int kFooterPadding = 10;

// The content is resized to the viewport's width, so wrapped labels reflow instead of needing the
// horizontal bar, which is switched off.
QScrollArea* makeScrollArea(QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

}  // namespace

// The model is held by reference and must outlive the dialog. The closing refresh needs the rows,
// buttons and column holder in place, so it runs after they are built.
CorvasseEvidenceView::CorvasseEvidenceView(VideoScreenModel& model, QWidget* parent,
                                           MediaControllerFactory makeController)
    : QDialog(parent), model_(model), makeController_(std::move(makeController)) {
    setWindowTitle(QStringLiteral("Источники по этапам"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(kSheetSize);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* titleBar = new QHBoxLayout;
    titleBar->setContentsMargins(kTitlePadding, kTitlePadding, kTitlePadding, kTitlePadding);
    titleBar->addWidget(new SymbolLabel(QStringLiteral("books.vertical"), windowTitle(),
                                        themeFont(TextStyle::title2, QFont::Bold), CorvasseTheme::text(), this));
    titleBar->addStretch(1);
    currentStage_ = new CorvasseButton(QStringLiteral("Текущий этап"), QStringLiteral("scope"), this);
    // No selection means following the session again.
    connect(currentStage_, &QAbstractButton::clicked, this, [this] { select(std::nullopt); });
    library_ = new CorvasseButton(QStringLiteral("Библиотека"), QStringLiteral("books.vertical"), this);
    connect(library_, &QAbstractButton::clicked, this, [this] {
        if (!model_.libraryShown()) model_.openLibrary();
        // Closes in both cases, since a window-modal sheet would otherwise keep the parent window
        // blocked.
        accept();
    });
    close_ = new CorvasseButton(QStringLiteral("Закрыть"), QStringLiteral("xmark.circle"), this);
    connect(close_, &QAbstractButton::clicked, this, &QDialog::reject);
    for (CorvasseButton* button : {currentStage_, library_, close_}) {
        // Inside a QDialog push buttons are auto-default, so without this the Enter key could
        // click one of them.
        button->setAutoDefault(false);
        titleBar->addWidget(button);
    }
    stack->addLayout(titleBar);
    stack->addWidget(makeDivider(CorvasseTheme::line(), this));

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    list_ = makeScrollArea(this);
    list_->setFixedWidth(kListWidth);
    auto* rows = new QWidget(list_);
    auto* rowStack = new QVBoxLayout(rows);
    rowStack->setContentsMargins(kListPadding, kListPadding, kListPadding, kListPadding);
    rowStack->setSpacing(kListSpacing);
    const auto& stages = Curriculum::stages();
    for (std::size_t position = 0; position < stages.size(); ++position) {
        auto* row = new EvidenceStageRow(stages[position], static_cast<int>(position), rows);
        connect(row, &QAbstractButton::clicked, this, [this, id = row->stageID()] { select(id); });
        rows_.push_back(row);
        rowStack->addWidget(row);
    }
    QLabel* listNote = makeWrappedLabel(QStringLiteral("Выбор раздела не меняет прогресс тренировки."),
                                        themeFont(TextStyle::caption), CorvasseTheme::muted(), rows);
    listNote->setContentsMargins(kListNotePadding, kListNotePadding, kListNotePadding, kListNotePadding);
    rowStack->addWidget(listNote);
    rowStack->addStretch(1);
    list_->setWidget(rows);
    body->addWidget(list_);
    body->addWidget(makeVerticalDivider(CorvasseTheme::line(), this));
    columnHolder_ = new QVBoxLayout;
    columnHolder_->setContentsMargins(0, 0, 0, 0);
    body->addLayout(columnHolder_, 1);
    stack->addLayout(body, 1);

    stack->addWidget(makeDivider(CorvasseTheme::line(), this));
    QLabel* footer = makeWrappedLabel(QStringLiteral("Проверка ссылок 12.12.2026 · Учебный разбор. Актуальность "
                                                     "рекомендаций и применимость к случаю проверяет врач."),
                                      themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    footer->setContentsMargins(kFooterPadding, kFooterPadding, kFooterPadding, kFooterPadding);
    stack->addWidget(footer);

    connect(&model_, &VideoScreenModel::sessionChanged, this, &CorvasseEvidenceView::refresh);
    // Skips refresh, which returns early while the stage is unchanged and would leave the old
    // sources on display.
    connect(&model_, &VideoScreenModel::sourcesChanged, this, &CorvasseEvidenceView::rebuildColumn);
    refresh();
}

CorvasseEvidenceView::~CorvasseEvidenceView() = default;

// A chosen id that the curriculum does not know falls through to the session's current stage, so
// an invalid selection behaves like none.
std::string CorvasseEvidenceView::stageID() const {
    if (selectedID_) {
        if (const TrainingStage* chosen = Curriculum::stageNamed(*selectedID_)) return std::string(chosen->id);
    }
    return std::string(model_.session().current().id);
}

void CorvasseEvidenceView::select(const std::optional<std::string>& stageID) {
    selectedID_ = stageID;
    refresh();
}

QAbstractButton* CorvasseEvidenceView::currentStageButton() const { return currentStage_; }
QAbstractButton* CorvasseEvidenceView::libraryButton() const { return library_; }
QAbstractButton* CorvasseEvidenceView::closeButton() const { return close_; }
EvidencePlayer* CorvasseEvidenceView::player() const { return player_.data(); }

void CorvasseEvidenceView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreShownRow();
    // Once more when the list has taken its final size.
    QTimer::singleShot(0, this, &CorvasseEvidenceView::centreShownRow);
}

// Once the session is completed, no row carries the location mark and the current-stage button is
// disabled, though the shown row stays highlighted.
void CorvasseEvidenceView::refresh() {
    const TrainingSession& session = model_.session();
    const bool completed = session.completed();
    const std::string current(session.current().id);
    const std::string shown = stageID();
    for (EvidenceStageRow* row : rows_) {
        row->setShownStage(row->stageID() == shown);
        row->setLocationMark(!completed && row->stageID() == current);
    }
    currentStage_->setEnabled(!completed);
    // The marks above are updated in any case; stopping here keeps the column and its scroll
    // position when the stage has not changed.
    if (shown == drawnStage_) return;
    // Must be set before the two calls below, as both read it to find the stage.
    drawnStage_ = shown;
    rebuildColumn();
    centreShownRow();
}

// Replaces the column for drawnStage_. If the old column showed the same stage, as after a sources
// change, its scroll position is carried over; a new stage starts at the top.
void CorvasseEvidenceView::rebuildColumn() {
    const bool sameStage = column_ && column_->property("stage").toString() == QString::fromStdString(drawnStage_);
    const int keptScroll = sameStage ? column_->verticalScrollBar()->value() : 0;
    if (column_) {
        columnHolder_->removeWidget(column_);
        // Deletion waits for the event loop, so a handler still running inside the old column can
        // finish first.
        column_->deleteLater();
        column_ = nullptr;
    }
    // No member points at the placeholder, so it is found by type. The search covers direct
    // children alone and does not descend into a column.
    for (QWidget* empty : findChildren<ContentUnavailable*>(Qt::FindDirectChildrenOnly)) empty->deleteLater();
    const TrainingStage* stage = Curriculum::stageNamed(drawnStage_);
    const CorvasseEvidence* evidence = CorvasseEvidence::byStage(drawnStage_);
    if (!stage || !evidence) {
        columnHolder_->addWidget(new ContentUnavailable(QStringLiteral("doc.text.magnifyingglass"),
                                                        QStringLiteral("Источники для этапа не привязаны"), this));
        return;
    }
    column_ = makeScrollArea(this);
    // Read back by the next rebuild to tell whether the stage is the same.
    column_->setProperty("stage", QString::fromStdString(drawnStage_));
    column_->setWidget(makeEvidenceColumn(
        *stage, *evidence, model_.sources(), [this](const CorvasseEvidence::Cue& cue) { openCue(cue); }, column_));
    columnHolder_->addWidget(column_);
    if (keptScroll > 0) {
        // The new bar has no full range until the column is laid out, and an earlier setValue
        // would be clamped. With the column as context, the call is dropped if the column is
        // deleted first.
        QTimer::singleShot(0, column_,
                           [area = column_, keptScroll] { area->verticalScrollBar()->setValue(keptScroll); });
    }
}

// Scrolls the list so that the shown row sits mid-view where the range allows. With a viewport 500
// high, a row centred at 400 gives 150; one centred at 100 gives -150, which is clamped to the
// bar's minimum.
void CorvasseEvidenceView::centreShownRow() {
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [this](const EvidenceStageRow* row) { return row->stageID() == drawnStage_; });
    if (found == rows_.end()) return;
    // Forces pending layout work, since the row geometry read below could otherwise be out of
    // date.
    if (QLayout* layout = list_->widget()->layout()) layout->activate();
    const EvidenceStageRow* row = *found;
    QScrollBar* bar = list_->verticalScrollBar();
    const int target = row->geometry().center().y() - list_->viewport()->height() / 2;
    bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
}

// Does nothing if the sources hold no V03 record or a player is already open, so repeated clicks
// do not stack players.
void CorvasseEvidenceView::openCue(const CorvasseEvidence::Cue& cue) {
    const SourceRecord* reference = findSourceRecord(model_.sources(), QStringLiteral("V03"));
    if (!reference || player_) return;
    player_ = new EvidencePlayer(cue, *reference, this, makeController_);
    // Closing destroys the player, which empties player_ and lets the next cue open a new one.
    player_->setAttribute(Qt::WA_DeleteOnClose);
    player_->open();
}

}  // namespace varnholt
