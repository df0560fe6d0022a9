#pragma once
// The media player under an operative recording controller: one current item at a time,
// the item's status and length, playing at a rate, pausing, frame-exact seeks and frame
// steps, and the sink the video surfaces draw from. Confined to the UI thread; every
// signal arrives there.
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class QVideoSink;

namespace varnholt {

class MediaPlayback : public QObject {
    Q_OBJECT

public:
    enum class ItemStatus {
        none,     ///< no current item
        pending,  ///< the item is being opened
        ready,    ///< the item can play (its first frame is available)
        failed,   ///< the item cannot be played
    };

    using QObject::QObject;
    ~MediaPlayback() override = default;

    /// Makes an item of `url` (a network stream or a local file) the current item, paused
    /// at its start; the status goes to pending.
    virtual void setItem(const QUrl& url) = 0;
    /// Removes the current item; the status goes to none.
    virtual void removeItem() = 0;
    virtual bool hasItem() const = 0;
    virtual ItemStatus status() const = 0;

    /// Starts playing at once at `rate` (> 0), without waiting for buffering.
    virtual void play(float rate) = 0;
    virtual void pause() = 0;
    /// The rate the player runs at: 0 while paused.
    virtual float rate() const = 0;
    /// While playing, the rate changes at once; while paused nothing happens.
    virtual void setRate(float rate) = 0;

    /// The current position in seconds; NaN when unknown.
    virtual double position() const = 0;
    /// The current item's length in seconds; NaN (or 0) while unknown.
    virtual double itemDuration() const = 0;

    /// Moves to `seconds` exactly (not to the nearest key frame). `done` is called once on
    /// the UI thread: true when the frame at the target has arrived, false when the seek
    /// was cancelled, overtaken by another seek, the item went, or it took too long.
    virtual void seek(double seconds, std::function<void(bool finished)> done = {}) = 0;
    /// Ends every pending seek; their `done` gets false.
    virtual void cancelPendingSeeks() = 0;
    /// Pauses nothing by itself: moves the current item by `frames` frames (negative:
    /// backwards). Without an item it does nothing.
    virtual void step(int frames) = 0;

    /// The frames of the current item, for the surfaces; null for a player without
    /// pictures (the tests' fake).
    virtual QVideoSink* videoSink() { return nullptr; }

signals:
    /// status() changed (not sent for the status an item starts with).
    void statusChanged();
};

/// An item whose status will not change by itself any more: ready to play or failed.
inline bool isSettled(MediaPlayback::ItemStatus status) {
    return status == MediaPlayback::ItemStatus::ready || status == MediaPlayback::ItemStatus::failed;
}

/// How a compact player waits for its item to settle: a look every 0.1 s, at most 150.
inline constexpr int kItemWaitIntervalMs = 100;
inline constexpr int kItemWaitLimit = 150;

/// The program's player: Qt Multimedia on its GStreamer backend.
std::unique_ptr<MediaPlayback> makeMediaPlayback();

}  // namespace varnholt
