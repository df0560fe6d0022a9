#pragma once
// The real player on clips made by ffmpeg for the test: waiting for an item's status and a
// seek's frame, and reading the frame number that the clip draws into every picture.
#include <QImage>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <optional>

#include "spin_until.h"
#include "support/test_movie.h"
#include "video/media_playback.h"

namespace varnholt::test {

/// The frame number the sink's current picture carries.
inline std::optional<int> shownFrame(MediaPlayback& player) {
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
