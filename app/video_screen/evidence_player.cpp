/*
 * Plays the publisher's recording from one cue in a window-modal dialog. The first showing creates
 * the controller and loads the source; once an item exists, a timer polls its status until it
 * settles or the waits run out, then the player seeks to the cue and starts. The callbacks of
 * loading and of the first seek carry the task_ number they began with, and stop() raises that
 * number so that late answers are ignored. Controller signals and failures meet in refresh(),
 * which picks the page to show and updates the controls.
 */
#include "video_screen/evidence_player.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

#include "theme/busy_notice.h"
#include "theme/caption_link.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/model_slider.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video/catalogue_address.h"
#include "video/operative_media_controller.h"
#include "video_screen/video_surface.h"

namespace varnholt {

namespace {

constexpr QSize kSheetSize{820, 570};
constexpr int kMargin = 16;
constexpr int kSpacing = 12;
constexpr qreal kVideoCornerRadius = 11;
/// Inner margins of the message text.
constexpr int kMessageMargin = 16;
/// The position slider's steps per second.
constexpr int kSliderScale = 10;

/// Black, its content clipped to a rounded rectangle.
class RoundedBlackArea final : public QStackedWidget {
public:
    explicit RoundedBlackArea(QWidget* parent) : QStackedWidget(parent) {
        setBackground(this, Qt::black);
        setForeground(this, Qt::white);
    }

protected:
    // The mask is a fixed region, so it has to be rebuilt for each new size. It clips the child
    // pages too, which gives the video its round corners.
    void resizeEvent(QResizeEvent* event) override {
        QStackedWidget::resizeEvent(event);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), kVideoCornerRadius, kVideoCornerRadius);
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
};

}  // namespace

// Only the widgets are built here; the controller is created when the dialog is first shown. Until
// then media_ is null, so the handlers below test it before use.
EvidencePlayer::EvidencePlayer(CorvasseEvidence::Cue cue, SourceRecord source, QWidget* parent,
                               MediaControllerFactory makeController)
    : QDialog(parent), cue_(std::move(cue)), source_(std::move(source)), makeController_(std::move(makeController)) {
    setWindowTitle(cue_.time() + QStringLiteral(" · ") + cue_.title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(kSheetSize);
    // Single shot, because lookAtItem decides after each look whether another wait is due and
    // starts the timer again itself.
    waitTimer_.setSingleShot(true);
    waitTimer_.setInterval(kWaitIntervalMs);
    waitTimer_.setTimerType(Qt::PreciseTimer);
    connect(&waitTimer_, &QTimer::timeout, this, &EvidencePlayer::lookAtItem);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    stack->setSpacing(kSpacing);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new SymbolLabel(QStringLiteral("film"), windowTitle(), themeFont(TextStyle::headline),
                                        CorvasseTheme::text(), this));
    titleRow->addStretch(1);
    auto* close = new CorvasseButton(QStringLiteral("Закрыть"), QStringLiteral("xmark.circle"), this);
    // In a dialog a push button is an auto-default one unless told otherwise, and Enter could then
    // press it. The other buttons of this class are set the same way.
    close->setAutoDefault(false);
    // reject() ends in done(), so this button stops playback just as Escape does.
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
    stack->addLayout(titleRow);

    area_ = new RoundedBlackArea(this);
    messageLabel_ = makeWrappedLabel(QString(), themeFont(TextStyle::body), Qt::white, area_);
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setContentsMargins(kMessageMargin, kMessageMargin, kMessageMargin, kMessageMargin);
    // The area holds three pages, for the message, loading and the video; refresh() switches
    // between them.
    area_->addWidget(messageLabel_);

    loadingPage_ = new BusyNotice(QStringLiteral("Загрузка записи издателя…"), area_);
    area_->addWidget(loadingPage_);

    videoPage_ = new QWidget(area_);
    auto* videoStack = new QVBoxLayout(videoPage_);
    videoStack->setContentsMargins(0, 0, 0, 0);
    videoStack->setSpacing(0);
    surface_ = new VideoSurface(videoPage_);
    surface_->setAccessibleName(QStringLiteral("Учебная запись V03"));
    videoStack->addWidget(surface_, 1);
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(10, 6, 10, 8);
    controls->setSpacing(10);
    playPause_ = makeSmallButton(QStringLiteral("Пауза"), QStringLiteral("playpause"), videoPage_);
    playPause_->setAutoDefault(false);
    connect(playPause_, &QAbstractButton::clicked, this, [this] {
        if (media_) media_->toggle();
    });
    controls->addWidget(playPause_);
    position_ = new ModelSlider(
        0, OperativeMediaController::kInitialDuration, kSliderScale, QStringLiteral("Позиция записи"),
        [this](double seconds) {
            if (media_) media_->seek(seconds);
        },
        videoPage_);
    controls->addWidget(position_, 1);
    timeLabel_ = makeLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::muted(), videoPage_);
    controls->addWidget(timeLabel_);
    videoStack->addLayout(controls);
    area_->addWidget(videoPage_);
    area_->setCurrentWidget(loadingPage_);
    stack->addWidget(area_, 1);

    auto* actionRow = new QHBoxLayout;
    backToCue_ = new CorvasseButton(QStringLiteral("К реплике"), QStringLiteral("gobackward"), this);
    backToCue_->setAutoDefault(false);
    backToCue_->setEnabled(false);
    connect(backToCue_, &QAbstractButton::clicked, this, &EvidencePlayer::backToCue);
    actionRow->addWidget(backToCue_);
    actionRow->addStretch(1);
    // The publication link is left out when the card's address cannot be used, whereas the link to
    // the original exists from the start and gets its address in start().
    if (const auto address = catalogueAddress(source_.url)) {
        publication_ = new CaptionLink(QStringLiteral("Публикация"), QStringLiteral("doc.text"), this);
        publication_->setAddress(*address);
        actionRow->addWidget(publication_);
    }
    original_ = new CaptionLink(QStringLiteral("Оригинал"), QStringLiteral("arrow.up.right.video"), this);
    actionRow->addWidget(original_);
    stack->addLayout(actionRow);
}

EvidencePlayer::~EvidencePlayer() {
    // The surface lets go of the player before the controller takes the player with it.
    surface_->setPlayback(nullptr);
    stop();
}

// The dialog's own failure goes before the controller's error; no value means that there is
// nothing to report.
std::optional<QString> EvidencePlayer::message() const {
    if (failure_) return failure_;
    if (media_ && media_->error()) return media_->error();
    return std::nullopt;
}

QAbstractButton* EvidencePlayer::backToCueButton() const { return backToCue_; }

void EvidencePlayer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // stop() leaves media_ in place, so showing the dialog again does not load a second time.
    if (!media_) start();
}

// Playback is stopped before the dialog closes, since a closed dialog may live on and would
// otherwise keep playing. The destructor calls stop() as well, so it has to bear being called
// twice.
void EvidencePlayer::done(int result) {
    stop();
    QDialog::done(result);
}

void EvidencePlayer::start() {
    media_ = makeController_();
    OperativeMediaController* media = media_.get();
    surface_->setPlayback(media->player());
    original_->setAddress(media->originalURL());
    // Capturing the raw pointer is sound because the controller is also the sender: the connection
    // ends when it is destroyed.
    connect(media, &OperativeMediaController::originalURLChanged, this,
            [this, media] { original_->setAddress(media->originalURL()); });
    connect(media, &OperativeMediaController::errorChanged, this, &EvidencePlayer::refresh);
    connect(media, &OperativeMediaController::timeChanged, this, &EvidencePlayer::refresh);
    connect(media, &OperativeMediaController::durationChanged, this, &EvidencePlayer::refresh);
    connect(media, &OperativeMediaController::playingChanged, this, &EvidencePlayer::refresh);
    refresh();
    // The number is taken before loading begins. The callback then checks first that the dialog
    // still exists and next that stop() has not run since.
    const unsigned task = task_;
    QPointer<EvidencePlayer> self(this);
    media->load(source_, [self, task] {
        if (self && self->task_ == task) self->loaded();
    });
}

void EvidencePlayer::loaded() {
    // The controller's error already reaches the screen through errorChanged and message(), so no
    // failure is set here.
    if (media_->error()) return;
    if (!media_->player()->hasItem()) {
        // A card the controller only links to: nothing will ever play here.
        fail(kFragmentUnavailable);
        return;
    }
    waits_ = 0;
    lookAtItem();
}

// Looks at the item at most kWaitLimit + 1 times, kWaitIntervalMs apart. When the waits are used
// up it goes on to standAtCue, which reports an item that is still not ready as unavailable.
void EvidencePlayer::lookAtItem() {
    if (!isSettled(media_->player()->status()) && waits_ < kWaitLimit) {
        waits_ += 1;
        waitTimer_.start();
        return;
    }
    standAtCue();
}

// The recording must be longer than the cue's time: for a cue at 95 s, a length of 95 s fails and
// 95.5 s passes. The negated comparison also rejects a length that is not a number. The target is
// rounded to milliseconds, so 12.3456 s becomes 12.346 s.
void EvidencePlayer::standAtCue() {
    MediaPlayback* player = media_->player();
    const double length = player->itemDuration();
    if (player->status() != MediaPlayback::ItemStatus::ready || !(length > cue_.seconds)) {
        fail(kFragmentUnavailable);
        return;
    }
    // The moment in whole milliseconds, exactly as the cue's time text reads.
    const double target = static_cast<double>(std::llround(cue_.seconds * 1000)) / 1000;
    const unsigned task = task_;
    QPointer<EvidencePlayer> self(this);
    player->seek(target, [self, task](bool finished) {
        if (!self || self->task_ != task) return;
        if (!finished) {
            self->fail(kSeekFailed);
            return;
        }
        // ready_ must be set before refresh(), which needs it to show the video page and enable
        // the way back to the cue.
        self->ready_ = true;
        self->playFromHere();
        self->refresh();
    });
}

// Nothing here clears failure_ again, so the message stays for the rest of the dialog's life. The
// callers fail before ready_ is set, which keeps the button back to the cue disabled.
void EvidencePlayer::fail(const QString& message) {
    failure_ = message;
    refresh();
}

void EvidencePlayer::backToCue() {
    if (!ready_ || !media_) return;
    media_->seek(cue_.seconds);
    playFromHere();
}

// toggle() would pause a recording that is already running, so in that case the player is told to
// play again at the controller's current rate.
void EvidencePlayer::playFromHere() {
    if (!media_->playing()) {
        media_->toggle();
    } else {
        media_->player()->play(media_->rate());
    }
}

void EvidencePlayer::stop() {
    // Raised first, so that a seek callback set off by the cancelling below is taken as outdated
    // and not shown as a failed seek.
    task_ += 1;
    waitTimer_.stop();
    if (!media_) return;
    MediaPlayback* player = media_->player();
    player->pause();
    player->cancelPendingSeeks();
    // The item is removed before releaseSecurityURL(), so the player no longer holds it when the
    // address is given up.
    player->removeItem();
    media_->releaseSecurityURL();
}

void EvidencePlayer::refresh() {
    if (const auto text = message()) {
        messageLabel_->setText(*text);
        area_->setCurrentWidget(messageLabel_);
    } else {
        // Before the first seek has finished the loading page stays, even if the item could
        // already play.
        area_->setCurrentWidget(ready_ ? videoPage_ : loadingPage_);
    }
    backToCue_->setEnabled(ready_);
    if (!media_) return;
    const bool playing = media_->playing();
    playPause_->setText(playing ? QStringLiteral("Пауза") : QStringLiteral("Смотреть"));
    // The upper end is at least 1, so a duration of 0 gives the range 0 to 1 and not an empty one.
    // The range is set before the value so that the position is shown against the current length.
    position_->setRealRange(0, std::max(media_->duration(), 1.0));
    position_->showValue(media_->time());
    timeLabel_->setText(media_->timeLabel());
}

}  // namespace varnholt
