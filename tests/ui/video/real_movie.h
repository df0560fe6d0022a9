#pragma once
// The real player on clips made by ffmpeg for the test: waiting for an item's status and a
// seek's frame, and reading the frame number that the clip draws into every picture.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <optional>

#include "support/test_movie.h"
#include "video/media_playback.h"

namespace varnholt::test {

/// Runs the event loop until `done` holds or `ms` have passed; returns `done()`.
template <typename Predicate>
bool spinUntil(Predicate done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

/// The frame number the sink's current picture carries.
inline std::optional<int> shownFrame(const MediaPlayback& player) {
    const QVideoSink* sink = player.videoSink();
    if (!sink) return std::nullopt;
    const QImage image = sink->videoFrame().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    return readFrameCode(image.width(), image.height(), [&image](int x, int y) { return qGray(image.pixel(x, y)); });
}

/// Seeks and waits for the seek's frame; the frame number shown then.
inline std::optional<int> seekAndRead(MediaPlayback& player, double seconds) {
    std::optional<bool> finished;
    player.seek(seconds, [&finished](bool value) { finished = value; });
    if (!spinUntil([&] { return finished.has_value(); }) || !*finished) return std::nullopt;
    return shownFrame(player);
}

inline QUrl fileUrl(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

}  // namespace varnholt::test
