/*
 * Prepares the recording through a chain of callbacks: refreshTask compares the wanted task key
 * with the current one and may start prepare, whose load leads to afterLoad, repeated calls of
 * look, afterWait and afterSeek. The view and the running attempt share the controller, and the
 * view may drop its share at any moment, so these steps first ask overtaken. Failures go through
 * fail, which drops the controller and keeps a message. What is visible follows from failure_,
 * ready_, media_ and phase_, and refresh has to be called after they change.
 */
#include "video_screen/field_video_reference.h"

#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/window_phase.h"
#include "theme/busy_notice.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/model_slider.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video/operative_media_controller.h"
#include "video_screen/reference_control_bar.h"
#include "video_screen/reference_header_bar.h"
#include "video_screen/video_surface.h"

namespace varnholt {

/// One attempt to open and position the recording: it holds its controller until it
/// ends, even once the view has dropped it, so that an overtaken load can still return.
class FieldVideoReference::Attempt final : public QObject {
public:
    Attempt(std::shared_ptr<OperativeMediaController> controller, QObject* parent)
        : QObject(parent), controller_(std::move(controller)) {}

    OperativeMediaController& controller() const { return *controller_; }
    const OperativeMediaController* identity() const { return controller_.get(); }
    /// Lets its controller go and goes itself once the event loop is back.
    void end() {
        // Clearing the pointer at once matters: deletion comes later, and a callback arriving in
        // between sees a null identity and counts as overtaken.
        controller_.reset();
        deleteLater();
    }

    bool cancelled = false;
    int waits = 0;

private:
    std::shared_ptr<OperativeMediaController> controller_;
};

namespace {

/// The position slider's steps per second.
constexpr int kPositionScale = 10;

/// Shared between the view and its attempts; deleted once the event loop is back, since
/// the last owner may let it go from inside one of its own signals.
std::shared_ptr<OperativeMediaController> shared(std::unique_ptr<OperativeMediaController> controller) {
    return {controller.release(), [](OperativeMediaController* gone) { gone->deleteLater(); }};
}

}  // namespace

FieldVideoReference::FieldVideoReference(QWidget* parent) : FieldVideoReference(programMediaControllers(), parent) {}

FieldVideoReference::FieldVideoReference(ControllerFactory controllers, QWidget* parent)
    : QWidget(parent), controllers_(std::move(controllers)) {
    setObjectName(QStringLiteral("fieldVideoReference"));
    setBackground(this, CorvasseTheme::field());
    setForeground(this, CorvasseTheme::text());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new ReferenceHeaderBar(this);
    column->addWidget(header_);

    auto* area = new QWidget(this);
    setBackground(area, Qt::black);
    area_ = new QStackedLayout(area);

    failurePanel_ = new QWidget(area);
    auto* failure = new QVBoxLayout(failurePanel_);
    failure->setSpacing(14);
    failure->addStretch(1);
    failureLabel_ = new SymbolLabel(QStringLiteral("video.slash"), QString(), themeFont(TextStyle::body),
                                    CorvasseTheme::text(), failurePanel_);
    failureLabel_->setWordWrap(true);
    failureLabel_->textLabel()->setAlignment(Qt::AlignCenter);
    failure->addWidget(failureLabel_, 0, Qt::AlignHCenter);
    retry_ = new CorvasseButton(QStringLiteral("Повторить"), QStringLiteral("arrow.clockwise"), failurePanel_);
    retry_->setProminent(true);
    connect(retry_, &QAbstractButton::clicked, this, &FieldVideoReference::retry);
    failure->addWidget(retry_, 0, Qt::AlignHCenter);
    failure->addStretch(1);
    area_->addWidget(failurePanel_);

    videoPage_ = new QWidget(area);
    auto* video = new QVBoxLayout(videoPage_);
    video->setContentsMargins(0, 0, 0, 0);
    video->setSpacing(0);
    surface_ = new VideoSurface(videoPage_);
    surface_->setAccessibleName(kVideoAccessibleName);
    video->addWidget(surface_, 1);
    position_ = new ModelSlider(
        0, OperativeMediaController::kInitialDuration, kPositionScale, QStringLiteral("Положение в записи"),
        [this](double seconds) {
            // Slider moves count only once the recording is positioned; until then the attempt
            // does its own seek.
            if (ready_ && media_) media_->seek(seconds);
        },
        videoPage_);
    position_->setFocusPolicy(Qt::NoFocus);
    video->addWidget(position_);
    area_->addWidget(videoPage_);

    blank_ = new QWidget(area);
    area_->addWidget(blank_);
    loading_ = new BusyNotice(kLoadingTitle, area);
    area_->addWidget(loading_);
    column->addWidget(area, 1);

    controls_ = new ReferenceControlBar(this);
    connect(controls_, &ReferenceControlBar::toggleRequested, this, [this] {
        if (media_) media_->toggle();
    });
    connect(controls_, &ReferenceControlBar::cueChosen, this, [this](double seconds) {
        // Pausing first leaves the recording standing at the chosen cue instead of playing on from
        // it.
        pause();
        if (media_) media_->seek(seconds);
    });
    column->addWidget(controls_);

    windowPhase_ = new WindowPhase(this, this);
    connect(windowPhase_, &WindowPhase::changed, this, [this] {
        if (const std::optional<ScenePhase> phase = windowPhase_->phase()) applyPhase(*phase);
    });
    // The first phase is stored without applyPhase, because nothing is shown yet and no attempt
    // may start. When the window's phase is unknown, phase_ keeps its default, active.
    if (const std::optional<ScenePhase> phase = windowPhase_->phase()) phase_ = *phase;
    refresh();
}

FieldVideoReference::~FieldVideoReference() {
    // The window's phase would otherwise reach this view from the widget's own teardown
    // (it hides the view), when nothing of the view is left to change.
    delete windowPhase_;
    windowPhase_ = nullptr;
    // Cancelled before the controller is dropped, so that a callback set off by stopping the
    // player ends quietly.
    if (task_) task_->cancelled = true;
    dropMedia();
}

void FieldVideoReference::showEvent(QShowEvent* event) {
    // Spontaneous show and hide events come from the window system, for instance on minimising.
    // Only those made by the program count as showing or hiding the view.
    QWidget::showEvent(event);
    // A window coming back from the minimised state says so through its phase.
    if (event->spontaneous()) return;
    shown_ = true;
    refreshTask();
}

void FieldVideoReference::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    shown_ = false;
    ready_ = false;
    dropMedia();
    // With shown_ false the wanted key is empty, so this cancels the attempt and starts none. A
    // failure message survives hiding until the next prepare clears it.
    refreshTask();
    refresh();
}

void FieldVideoReference::applyPhase(ScenePhase phase) {
    phase_ = phase;
    if (phase != ScenePhase::active) pause();
    if (phase == ScenePhase::background) {
        ready_ = false;
        dropMedia();
    }
    // Moving between active and any other phase except background leaves the key unchanged, so a
    // running attempt goes on. Leaving the background changes the key back and starts a new
    // attempt.
    refreshTask();
    refresh();
}

void FieldVideoReference::retry() {
    // The new revision makes the key differ, for example revision 0 against 1, which is what
    // starts the attempt. While the view is hidden or in the background the key does not carry the
    // revision, so nothing starts until it is visible again.
    ++revision_;
    refreshTask();
}

void FieldVideoReference::pause() {
    if (media_) media_->pause();
}

void FieldVideoReference::refreshTask() {
    std::optional<TaskKey> wanted;
    if (shown_)
        wanted = phase_ == ScenePhase::background ? TaskKey{.background = true} : TaskKey{.revision = revision_};
    // An equal key means nothing relevant has changed, so this method can be called after every
    // event without restarting a running attempt.
    if (wanted == taskKey_) return;
    if (task_) task_->cancelled = true;
    // The attempt is only let go here, not deleted: it lives until its next callback finds it
    // cancelled and ends it.
    task_ = nullptr;
    taskKey_ = wanted;
    // Out of sight the preparation has nothing to do.
    if (wanted && !wanted->background) prepare();
}

void FieldVideoReference::prepare() {
    ready_ = false;
    dropMedia();
    failure_.reset();
    // Without a factory there is no controller, and the attempt fails before it has begun.
    std::shared_ptr<OperativeMediaController> controller = controllers_ ? shared(controllers_()) : nullptr;
    if (!controller) {
        fail(kOpenFailed);
        return;
    }
    controller->setAcceptsTestArguments(false);
    // Both media_ and task_ are set before load is called. If load reported back at once with
    // media_ still empty, afterLoad would take the attempt for an overtaken one.
    setMedia(controller);
    auto* attempt = new Attempt(controller, this);
    task_ = attempt;
    refresh();
    // The attempt is a child of the view, so the cleared pointer also protects against a load that
    // reports after the view is gone.
    controller->load(std::nullopt, [this, attempt = QPointer(attempt)] {
        if (attempt) afterLoad(attempt);
    });
}

bool FieldVideoReference::overtaken(const Attempt* attempt) const {
    // The null test is needed because an ended attempt has no controller, and its null would
    // otherwise equal an empty media_ and pass as current.
    return attempt->cancelled || !attempt->identity() || attempt->identity() != media_.get();
}

void FieldVideoReference::afterLoad(Attempt* attempt) {
    if (overtaken(attempt)) {
        // dropMedia has already stopped this controller, but the load was still running then and
        // may have given the player an item since, so it is stopped again.
        if (attempt->identity()) stop(attempt->controller());
        attempt->end();
        return;
    }
    const OperativeMediaController& controller = attempt->controller();
    if (controller.error() || !controller.player()->hasItem()) {
        // Ended before fail, so that anything called back while the player is being stopped finds
        // the attempt over.
        attempt->end();
        fail(kOpenFailed);
        return;
    }
    look(attempt);
}

// Polls the item's status until it settles or kMaxWaits timers have run. When the waits are used
// up it goes on all the same, and afterWait decides by the status it finds.
void FieldVideoReference::look(Attempt* attempt) {
    if (overtaken(attempt)) {
        attempt->end();
        return;
    }
    if (!isSettled(attempt->controller().player()->status()) && attempt->waits < kMaxWaits) {
        ++attempt->waits;
        // The attempt is the timer's context, so deleting it also cancels the pending look.
        QTimer::singleShot(kWaitIntervalMs, Qt::PreciseTimer, attempt, [this, attempt] { look(attempt); });
        return;
    }
    afterWait(attempt);
}

void FieldVideoReference::afterWait(Attempt* attempt) {
    if (overtaken(attempt)) {
        attempt->end();
        return;
    }
    MediaPlayback* player = attempt->controller().player();
    // A length not yet known (NaN) is no length beyond the field's moment.
    if (player->status() == MediaPlayback::ItemStatus::ready && player->itemDuration() > kReferenceFieldMoment) {
        player->seek(kReferenceFieldMoment, [this, attempt = QPointer(attempt)](bool finished) {
            if (attempt) afterSeek(attempt, finished);
        });
        return;
    }
    attempt->end();
    fail(kFragmentUnavailable);
}

void FieldVideoReference::afterSeek(Attempt* attempt, bool finished) {
    // Dropping the controller cancels its pending seeks, which can arrive here as unfinished.
    // Checking this first keeps such a seek from being shown as a failure.
    if (overtaken(attempt)) {
        attempt->end();
        return;
    }
    if (finished) {
        pause();
        // The seek went straight to the player, so the controller is told the new time separately.
        // Only then does ready_ let the slider and the control bar act on it.
        attempt->controller().setTime(kReferenceFieldMoment);
        ready_ = true;
        refresh();
    } else {
        fail(kSeekFailed);
    }
    attempt->end();
}

// Also reached from mediaErrorChanged, even after the recording was positioned. An attempt still
// running is overtaken because media_ is now empty. The task key stays as it is, so no new attempt
// starts by itself.
void FieldVideoReference::fail(const QString& message) {
    ready_ = false;
    dropMedia();
    failure_ = message;
    refresh();
}

void FieldVideoReference::stop(OperativeMediaController& controller) {
    MediaPlayback* player = controller.player();
    player->pause();
    player->cancelPendingSeeks();
    player->removeItem();
    controller.releaseSecurityURL();
}

void FieldVideoReference::dropMedia() {
    if (!media_) return;
    // The view lets the controller go before stopping it, so that what the stop finishes
    // (a cancelled seek of an attempt) finds the attempt overtaken.
    const std::shared_ptr<OperativeMediaController> gone = std::move(media_);
    media_.reset();
    // The connections go first, so signals sent while the player is stopped no longer reach the
    // view. The surface and the control bar let go of the player before its item is removed.
    delete watching_;
    watching_ = nullptr;
    surface_->setPlayback(nullptr);
    controls_->bind(nullptr);
    stop(*gone);
}

// Expects the previous controller to have been dropped, as prepare does; otherwise the old
// watching_ would stay connected.
void FieldVideoReference::setMedia(std::shared_ptr<OperativeMediaController> media) {
    media_ = std::move(media);
    watching_ = new QObject(this);
    OperativeMediaController* controller = media_.get();
    // Queued, as a redraw would see it: an attempt that meets the same fault at once (a
    // load ending in an error) speaks first, with its more precise message.
    connect(
        controller, &OperativeMediaController::errorChanged, watching_,
        [this, controller] { mediaErrorChanged(controller); }, Qt::QueuedConnection);
    connect(controller, &OperativeMediaController::timeChanged, watching_,
            [this, controller] { position_->showValue(controller->time()); });
    connect(controller, &OperativeMediaController::durationChanged, watching_,
            [this, controller] { position_->setRealRange(0, controller->duration()); });
    // The signals report only later changes, so the present range and time are copied by hand.
    position_->setRealRange(0, controller->duration());
    position_->showValue(controller->time());
}

void FieldVideoReference::mediaErrorChanged(OperativeMediaController* controller) {
    // The call is queued, so by now the controller may have been replaced or its error cleared;
    // both are checked again.
    if (controller == media_.get() && controller->error()) fail(kRecordingUnavailable);
}

void FieldVideoReference::refresh() {
    const bool positioned = ready_ && media_;
    // The order decides the page: a failure wins over everything, a positioned recording over the
    // phase, and loading is what remains.
    if (failure_) {
        failureLabel_->setText(*failure_);
        area_->setCurrentWidget(failurePanel_);
    } else if (positioned) {
        area_->setCurrentWidget(videoPage_);
    } else if (phase_ == ScenePhase::background) {
        area_->setCurrentWidget(blank_);
    } else {
        area_->setCurrentWidget(loading_);
    }
    surface_->setPlayback(positioned ? media_->player() : nullptr);
    controls_->bind(positioned ? media_.get() : nullptr);
    controls_->setVisible(positioned);
}

}  // namespace varnholt
