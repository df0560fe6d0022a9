#pragma once
// The picture of a recording: our own widget that paints the frames of a player's video
// sink on black, the whole picture fitted into the widget with its aspect ratio kept, and
// enlarged about the centre by a zoom whose overflow the widget's edges crop. The player is
// shared, not owned: another player can take over the same widget at any time, and the
// player keeps running when the widget goes.
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include "video/media_playback.h"

namespace varnholt {

class VideoSurface final : public QWidget {
    Q_OBJECT

public:
    explicit VideoSurface(QWidget* parent = nullptr);
    ~VideoSurface() override;

    /// Shows the frames of `player` from now on (none: black); the last player's picture
    /// goes at once.
    void setPlayback(MediaPlayback* player);
    MediaPlayback* playback() const { return player_; }
    /// Shows the frames of `sink` (what setPlayback does with the player's sink).
    void setVideoSink(QVideoSink* sink);
    QVideoSink* videoSink() const { return sink_.data(); }

    /// 1 fits the picture; more enlarges it about the centre.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);

    /// The picture of the latest frame at the size it was last painted at, converted when
    /// painted (null before any).
    const QImage& picture() const { return picture_; }
    /// How many distinct frames have been painted since the sink was set.
    long paintedFrames() const { return paintedFrames_; }

    /// Where a picture of `pictureSize` lies in `area` at `zoom`: fitted with its aspect
    /// ratio kept, centred, then scaled by `zoom` about the centre (empty for an empty
    /// picture or area).
    static QRectF pictureRect(QSize pictureSize, const QRectF& area, double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void takeFrame(const QVideoFrame& frame);

    QPointer<MediaPlayback> player_;
    QPointer<QVideoSink> sink_;
    QMetaObject::Connection frameConnection_;
    /// The latest frame, converted to `picture_` only when painted, so that frames arriving
    /// faster than the screen redraws cost nothing.
    QVideoFrame frame_;
    bool frameIsNew_ = false;
    QImage picture_;
    double zoom_ = 1;
    long paintedFrames_ = 0;
};

}  // namespace varnholt
