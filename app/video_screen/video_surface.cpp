/*
 * Paints the latest frame of a video sink. takeFrame() just stores a frame and asks for a repaint;
 * paintEvent() converts it, so several frames between two repaints cost one conversion. Changing
 * the sink drops everything kept from the last one, while changing the zoom keeps the frame and
 * alters the rectangle it is painted in.
 */
#include "video_screen/video_surface.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "video/media_playback.h"
#include "video_screen/frame_picture.h"

namespace varnholt {

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent) {
    // paintEvent() fills the whole widget with black first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMinimumSize(16, 9);
}

VideoSurface::~VideoSurface() { disconnect(frameConnection_); }

void VideoSurface::setPlayback(MediaPlayback* player) {
    player_ = player;
    setVideoSink(player ? player->videoSink() : nullptr);
}

void VideoSurface::setVideoSink(QVideoSink* sink) {
    // The connection is checked as well: once a sink is destroyed the pointer reads null, and
    // setting null must still clear its last frame.
    if (sink == sink_ && frameConnection_) return;
    disconnect(frameConnection_);
    sink_ = sink;
    frame_ = QVideoFrame();
    frameIsNew_ = false;
    picture_ = QImage();
    paintedFrames_ = 0;
    if (sink) {
        frameConnection_ = connect(sink, &QVideoSink::videoFrameChanged, this, &VideoSurface::takeFrame);
        // Takes the sink's current frame at once, since a paused player may send no other.
        if (sink->videoFrame().isValid()) takeFrame(sink->videoFrame());
    }
    update();
}

void VideoSurface::setZoom(double zoom) {
    // Zero, negative and non-finite values leave the zoom as it was.
    if (!std::isfinite(zoom) || zoom <= 0 || zoom == zoom_) return;
    zoom_ = zoom;
    update();
}

void VideoSurface::takeFrame(const QVideoFrame& frame) {
    frame_ = frame;
    frameIsNew_ = true;
    update();
}

QRectF VideoSurface::pictureRect(QSize pictureSize, const QRectF& area, double zoom) {
    if (pictureSize.isEmpty() || area.isEmpty()) return {};
    // A 1920 by 1080 picture in a 960 by 600 area fits at 0.5. Zoom 2 makes that 1, so the
    // rectangle is 1920 by 1080 at (-480, -240) and the widget's edges crop it.
    const double scale = std::min(area.width() / pictureSize.width(), area.height() / pictureSize.height()) * zoom;
    const QSizeF size(pictureSize.width() * scale, pictureSize.height() * scale);
    return {area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(), size.height()};
}

void VideoSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isValid()) {
        frameIsNew_ = false;
        picture_ = QImage();
        return;
    }
    const QRect target = pictureRect(frame_.size(), QRectF(rect()), zoom_).toAlignedRect();
    // Converted at the painted size, never above the frame's own: a larger picture is
    // enlarged while it is painted.
    const QSize wanted = target.size().boundedTo(frame_.size());
    // A repaint with the same frame and size reuses the converted picture. A resize converts again
    // but does not raise the count, which is for new frames.
    if (frameIsNew_ || picture_.size() != wanted) {
        pictureOfFrame(frame_, wanted, picture_);
        if (frameIsNew_ && !picture_.isNull()) paintedFrames_ += 1;
        frameIsNew_ = false;
    }
    if (picture_.isNull()) return;
    if (picture_.size() == target.size())
        painter.drawImage(target.topLeft(), picture_);
    else
        painter.drawImage(QRectF(target), picture_);
}

}  // namespace varnholt
