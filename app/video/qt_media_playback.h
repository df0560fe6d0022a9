#pragma once
// The program's player: QMediaPlayer on the GStreamer backend, its frames in a QVideoSink
// for the surfaces and its sound in the default audio output.
//
// What the backend needs, as measured: an item is installed by setSource then pause(),
// since a stopped player shows no frame after seeks; seeks are exact only on a paused (or
// playing) pipeline, so a seek asked for while the item still opens waits until it is
// ready; a seek has finished when its first frame arrives, within a time limit; an item
// that neither opens nor fails within a time limit counts as failed; and the
// player goes with the sink disconnected, stopped and without a source, since otherwise
// the sink hands out a frame that was already freed.
//
// The backend's player, sink and audio output are made when the first item is set or the
// sink is first asked for: made with the program, they would load and start the media
// framework (its plugins, the sound server) before the window appears, whatever screen
// the program opens on. Until then the player answers as one without an item.
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

#include "video/media_playback.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;

namespace varnholt {

class QtMediaPlayback final : public MediaPlayback {
    Q_OBJECT

public:
    /// How long a seek may wait for its frame before it counts as not finished.
    static constexpr int kSeekTimeLimitMs = 3000;
    /// How long an item may stay opening before it counts as failed: the backend
    /// sometimes never reports a broken file.
    static constexpr int kLocalOpenTimeLimitMs = 10000;
    static constexpr int kStreamOpenTimeLimitMs = 30000;
    /// Frames per second assumed when the item does not say.
    static constexpr double kDefaultFrameRate = 25;

    explicit QtMediaPlayback(QObject* parent = nullptr);
    ~QtMediaPlayback() override;

    void setItem(const QUrl& url) override;
    void removeItem() override;
    bool hasItem() const override;
    ItemStatus status() const override { return status_; }
    void play(float rate) override;
    void pause() override;
    float rate() const override;
    void setRate(float rate) override;
    double position() const override;
    double itemDuration() const override;
    void seek(double seconds, std::function<void(bool finished)> done = {}) override;
    void cancelPendingSeeks() override;
    void step(int frames) override;
    QVideoSink* videoSink() override;

private:
    /// Makes the player, its sink and its audio output, once.
    void makeBackend();
    void mediaStatusChanged();
    void failed();
    void setStatus(ItemStatus status);
    void frameArrived(const QVideoFrame& frame);
    /// Moves the player to `ms` now, or once the item is ready.
    void moveTo(qint64 ms);
    /// Applies a target that waited for the item, once it is ready and has shown a frame.
    void applyWaitingTarget();
    void finishSeek(bool finished);
    double frameRate() const;

    // Null until makeBackend.
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QMediaPlayer> player_;
    ItemStatus status_ = ItemStatus::none;
    /// The position a seek or step asked for, until its frame arrives.
    std::optional<qint64> target_;
    /// A target asked for before the item was ready and showed its first frame.
    bool targetWaitsForReady_ = false;
    /// The current item has shown a frame.
    bool framesSinceItem_ = false;
    /// Counts the items set and removed; read on the backend's streaming thread too.
    std::atomic<unsigned> itemSerial_{0};
    /// Counts finished seeks, so that a late check knows its seek is gone.
    unsigned seekSerial_ = 0;
    std::function<void(bool)> seekDone_;
    QTimer seekTimeLimit_;
    QTimer openTimeLimit_;
};

/// Makes Qt Multimedia use its GStreamer backend (it refuses streams from servers with
/// untrusted certificates, as the FFmpeg one does not). Call before the application object.
void pinGStreamerMediaBackend();

}  // namespace varnholt
