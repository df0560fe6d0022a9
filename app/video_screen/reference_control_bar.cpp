/*
 * Shows the play state, time and narration cues of a bound media controller, and passes button
 * presses on as signals without touching the controller. Each followed change of the controller,
 * and each new binding, leads to refresh, which derives the whole display from the controller's
 * current state. The cue buttons are made once, in the constructor, and only their prominence
 * changes later.
 */
#include "video_screen/reference_control_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/scrolling_control_row.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video/operative_media_controller.h"
#include "video_screen/reference_cue_button.h"
#include "video_screen/reference_cues.h"

namespace varnholt {

namespace {

constexpr int kToggleMinimumWidth = 88;

}  // namespace

ReferenceControlBar::ReferenceControlBar(QWidget* parent) : QWidget(parent) {
    setBackground(this, CorvasseTheme::pine());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);

    auto* playback = new QVBoxLayout();
    playback->setSpacing(4);
    toggle_ = new CorvasseButton(QStringLiteral("Смотреть"), QStringLiteral("play.fill"), this);
    toggle_->setProminent(true);
    toggle_->setMinimumWidth(kToggleMinimumWidth);
    // The press is only passed on; the button's text and symbol change when the controller reports
    // playingChanged.
    connect(toggle_, &QAbstractButton::clicked, this, &ReferenceControlBar::toggleRequested);
    playback->addWidget(toggle_, 0, Qt::AlignLeft);
    time_ = makeLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::muted(), this);
    playback->addWidget(time_, 0, Qt::AlignLeft);
    playback->addStretch(1);
    row->addLayout(playback);
    row->addWidget(makeVerticalDivider(CorvasseTheme::line(), this));

    auto* cueColumn = new QVBoxLayout();
    cueColumn->setSpacing(5);
    cueColumn->addWidget(makeLabel(kCueNote, themeFont(TextStyle::caption), CorvasseTheme::muted(), this));
    auto* cueRow = new ScrollingControlRow(6, QMargins(), ScrollingControlRow::ScrollBar::asNeeded, this);
    for (const ReferenceCue& cue : referenceCues()) {
        CorvasseButton* button = makeReferenceCueButton(cue, cueRow);
        // The cue's id is its position in seconds; it is copied into the lambda, which outlives
        // the loop variable.
        connect(button, &QAbstractButton::clicked, this, [this, seconds = cue.id] { emit cueChosen(seconds); });
        cueRow->add(button);
        // The position in cues_ must stay equal to the cue's index in referenceCues(), since
        // refresh compares it with the index of the current cue.
        cues_.push_back(button);
    }
    cueColumn->addWidget(cueRow);
    row->addLayout(cueColumn, 1);
    refresh();
}

void ReferenceControlBar::bind(OperativeMediaController* media) {
    // Binding the same controller again keeps the existing connections and does not double them.
    if (media == media_) return;
    // Deleting the context object drops all three connections to the previous controller at once,
    // so it can no longer trigger refresh.
    delete following_;
    following_ = nullptr;
    media_ = media;
    if (media_) {
        following_ = new QObject(this);
        // The three signals can share one list because their pointers have the same type; one with
        // other parameters would need its own connect.
        for (auto signal : {&OperativeMediaController::timeChanged, &OperativeMediaController::durationChanged,
                            &OperativeMediaController::playingChanged})
            connect(media_, signal, following_, [this] { refresh(); });
    }
    // Shows the new controller's state at once instead of at its next signal, or clears the
    // display when there is none.
    refresh();
}

// Without a controller, also after it was destroyed and the QPointer became null, this gives the
// play symbol, an empty time and no current cue.
void ReferenceControlBar::refresh() {
    const bool playing = media_ && media_->playing();
    toggle_->setText(playing ? QStringLiteral("Пауза") : QStringLiteral("Смотреть"));
    toggle_->setSymbolName(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    time_->setText(media_ ? media_->timeLabel() : QString());
    current_ = media_ ? currentReferenceCue(media_->time()) : std::nullopt;
    // An empty optional equals no index, so no button is prominent before the first cue; with
    // current_ at 2 only the third one is.
    for (std::size_t index = 0; index < cues_.size(); ++index) setCueButtonProminent(cues_[index], current_ == index);
}

}  // namespace varnholt
