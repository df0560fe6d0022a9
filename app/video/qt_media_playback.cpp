#include "video/qt_media_playback.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QSignalBlocker>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cmath>
#include <utility>

namespace varnholt {

QtMediaPlayback::QtMediaPlayback(QObject* parent) : MediaPlayback(parent) {
    seekTimeLimit_.setSingleShot(true);
    seekTimeLimit_.setInterval(kSeekTimeLimitMs);
    connect(&seekTimeLimit_, &QTimer::timeout, this, [this] { finishSeek(false); });
    openTimeLimit_.setSingleShot(true);
    connect(&openTimeLimit_, &QTimer::timeout, this, [this] {
        if (status_ == ItemStatus::pending) failed();
    });
}

void QtMediaPlayback::makeBackend() {
    if (player_) return;
    sink_ = std::make_unique<QVideoSink>();
    audio_ = std::make_unique<QAudioOutput>();
    player_ = std::make_unique<QMediaPlayer>();
    player_->setVideoOutput(sink_.get());
    player_->setAudioOutput(audio_.get());
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, &QtMediaPlayback::mediaStatusChanged);
    connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError) failed();
    });
    // The sink may report from the backend's streaming thread: the frame is looked at here.
    // Each frame carries the item it came with, so that a frame of the previous item still
    // on its way counts neither as the new item's first frame nor as a seek's arrival.
    connect(
        sink_.get(), &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame& frame) {
            const unsigned item = itemSerial_.load();
            QMetaObject::invokeMethod(
                this,
                [this, frame, item] {
                    if (item == itemSerial_.load()) frameArrived(frame);
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

QVideoSink* QtMediaPlayback::videoSink() {
    // The first surface to ask makes the backend: the player draws into this sink.
    makeBackend();
    return sink_.get();
}

QtMediaPlayback::~QtMediaPlayback() {
    finishSeek(false);
    if (!player_) return;
    // Every receiver of the sink's frames, the surfaces' too: stopping hands out a freed frame.
    QObject::disconnect(sink_.get(), nullptr, nullptr, nullptr);
    player_->disconnect(this);
    player_->stop();
    player_->setSource(QUrl());
    player_.reset();
    audio_.reset();
    sink_.reset();
}

void QtMediaPlayback::setItem(const QUrl& url) {
    makeBackend();
    finishSeek(false);
    framesSinceItem_ = false;
    ++itemSerial_;
    {
        // Taking the old item down may hand out its last frame after it was freed: nobody
        // looks at it.
        const QSignalBlocker quiet(sink_.get());
        player_->setSource(url);
    }
    player_->pause();
    // Whatever the source change reported belongs to the new item's start; a status it
    // already reached is told from the event loop, never from inside this call.
    status_ = ItemStatus::pending;
    QMetaObject::invokeMethod(this, &QtMediaPlayback::mediaStatusChanged, Qt::QueuedConnection);
    openTimeLimit_.start(url.isLocalFile() ? kLocalOpenTimeLimitMs : kStreamOpenTimeLimitMs);
}

void QtMediaPlayback::removeItem() {
    finishSeek(false);
    openTimeLimit_.stop();
    framesSinceItem_ = false;
    ++itemSerial_;
    if (player_) {
        const QSignalBlocker quiet(sink_.get());  // as in setItem: the item's last frame is not looked at
        player_->stop();
        player_->setSource(QUrl());
    }
    setStatus(ItemStatus::none);
}

bool QtMediaPlayback::hasItem() const { return status_ != ItemStatus::none; }

void QtMediaPlayback::play(float rate) {
    if (!hasItem()) return;
    player_->setPlaybackRate(rate);
    player_->play();
}

void QtMediaPlayback::pause() {
    if (hasItem()) player_->pause();
}

float QtMediaPlayback::rate() const {
    if (!player_) return 0;
    return player_->playbackState() == QMediaPlayer::PlayingState ? static_cast<float>(player_->playbackRate()) : 0;
}

void QtMediaPlayback::setRate(float rate) {
    if (player_ && player_->playbackState() == QMediaPlayer::PlayingState) player_->setPlaybackRate(rate);
}

double QtMediaPlayback::position() const {
    if (!hasItem()) return 0;
    return static_cast<double>(target_.value_or(player_->position())) / 1000.0;
}

double QtMediaPlayback::itemDuration() const {
    return player_ ? static_cast<double>(player_->duration()) / 1000.0 : 0;
}

void QtMediaPlayback::seek(double seconds, std::function<void(bool)> done) {
    finishSeek(false);
    if (!hasItem() || !std::isfinite(seconds)) {
        if (done) done(false);
        return;
    }
    seekDone_ = std::move(done);
    moveTo(std::llround(std::max(0.0, seconds) * 1000.0));
}

void QtMediaPlayback::cancelPendingSeeks() { finishSeek(false); }

void QtMediaPlayback::step(int frames) {
    if (!hasItem() || frames == 0) return;
    // From the frame that holds the position to the middle of the frame `frames` away:
    // rounding the target to whole milliseconds then never lands on a frame's edge.
    const double fps = frameRate();
    const double frameMs = 1000.0 / fps;
    const double current = position() * 1000.0;
    const double frame = std::floor(current / frameMs + 1e-6) + frames;
    finishSeek(false);
    moveTo(std::llround(std::max(0.0, (frame + 0.5) * frameMs)));
}

void QtMediaPlayback::moveTo(qint64 ms) {
    target_ = ms;
    seekTimeLimit_.start();
    // The pipeline takes an exact seek only once it has paused on the item's first frame.
    targetWaitsForReady_ = status_ != ItemStatus::ready || !framesSinceItem_;
    if (targetWaitsForReady_) return;
    // A stopped player (at the end of the item) shows no frame after a seek.
    if (player_->playbackState() == QMediaPlayer::StoppedState) player_->pause();
    if (player_->position() == ms) {
        // Nothing moves, so no new frame comes: the frame shown is the target's.
        QMetaObject::invokeMethod(
            this,
            [this, serial = seekSerial_] {
                if (serial == seekSerial_ && target_) finishSeek(true);
            },
            Qt::QueuedConnection);
        return;
    }
    player_->setPosition(ms);
}

void QtMediaPlayback::applyWaitingTarget() {
    // Not from inside the backend's own report: a position set there is lost.
    QMetaObject::invokeMethod(
        this,
        [this, serial = seekSerial_] {
            if (serial == seekSerial_ && target_ && targetWaitsForReady_ && status_ == ItemStatus::ready &&
                framesSinceItem_)
                moveTo(*target_);
        },
        Qt::QueuedConnection);
}

void QtMediaPlayback::frameArrived(const QVideoFrame& frame) {
    if (!frame.isValid() || player_->source().isEmpty()) return;
    const bool first = !framesSinceItem_;
    framesSinceItem_ = true;
    if (!target_) return;
    if (targetWaitsForReady_) {
        if (first) applyWaitingTarget();
        return;
    }
    finishSeek(true);
}

void QtMediaPlayback::finishSeek(bool finished) {
    ++seekSerial_;
    seekTimeLimit_.stop();
    target_.reset();
    targetWaitsForReady_ = false;
    if (auto done = std::exchange(seekDone_, nullptr)) done(finished);
}

void QtMediaPlayback::mediaStatusChanged() {
    // A failed item stays failed: the backend reports a broken file as loaded after its error.
    if (player_->source().isEmpty() || status_ == ItemStatus::failed) return;
    switch (player_->mediaStatus()) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia:
            setStatus(ItemStatus::ready);
            applyWaitingTarget();
            break;
        case QMediaPlayer::InvalidMedia:
            failed();
            break;
        default:
            // Loading, buffering, stalling and the end keep the status the item had.
            break;
    }
}

void QtMediaPlayback::failed() {
    if (!hasItem()) return;
    finishSeek(false);
    setStatus(ItemStatus::failed);
}

void QtMediaPlayback::setStatus(ItemStatus status) {
    if (status_ == status) return;
    status_ = status;
    emit statusChanged();
}

double QtMediaPlayback::frameRate() const {
    const double fps = player_->metaData().value(QMediaMetaData::VideoFrameRate).toDouble();
    return std::isfinite(fps) && fps > 0 ? fps : kDefaultFrameRate;
}

void pinGStreamerMediaBackend() { qputenv("QT_MEDIA_BACKEND", "gstreamer"); }

}  // namespace varnholt
