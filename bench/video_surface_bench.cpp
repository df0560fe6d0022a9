// The recording's picture on the UI thread: what the video surface spends per frame
// (the frame turned into an image and painted fitted into 1600 × 900) while a 10-s 1080p
// H.264 clip plays at 1.5×, beside GStreamer decoding and converting the same file to BGRA
// as fast as it can (gst-launch-1.0 … fakesink sync=false). Also counts how many of the
// clip's frames the surface painted.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/offscreen_arguments.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/tool_timer.h"
#include "video_screen/video_surface.h"

using namespace varnholt;

namespace {

constexpr int kClipFrames = 250;  // 10 s at 25 frames per second
constexpr float kRate = 1.5f;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kRuns = 3;
constexpr int kPlaybackTimeoutMs = 60'000;
/// At least this share of the clip's frames must be painted.
constexpr double kPaintedGoal = 0.98;

void makeClip(const std::filesystem::path& file) {
    const int status = runTool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-t",
                                "10", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-y", file.string()});
    if (status != 0) throw std::runtime_error("ffmpeg could not make the clip");
}

std::vector<std::string> gstreamerDecode(const std::filesystem::path& file) {
    return {"gst-launch-1.0",
            "-q",
            "filesrc",
            "location=" + file.string(),
            "!",
            "decodebin",
            "!",
            "videoconvert",
            "!",
            "video/x-raw,format=BGRA",
            "!",
            "fakesink",
            "sync=false"};
}

/// Times every paint of the surface: the surface's own handling of the event.
class PaintTimer final : public QObject {
public:
    explicit PaintTimer(QWidget& watched) : watched_(watched) { watched.installEventFilter(this); }
    double seconds = 0;

    bool eventFilter(QObject* object, QEvent* event) override {
        if (object != &watched_ || event->type() != QEvent::Paint || inside_) return false;
        inside_ = true;
        QElapsedTimer timer;
        timer.start();
        static_cast<QObject&>(watched_).event(event);
        seconds += timer.nsecsElapsed() * 1e-9;
        inside_ = false;
        return true;
    }

private:
    QWidget& watched_;
    bool inside_ = false;
};

struct SurfaceRun {
    double secondsPerFrame = 0;
    long painted = 0;
    long delivered = 0;
};

/// Plays the clip once to its end at kRate onto a shown surface.
SurfaceRun playOnce(const std::filesystem::path& file) {
    VideoSurface surface;
    surface.resize(kWidth, kHeight);
    surface.show();
    PaintTimer paints(surface);

    QVideoSink sink;
    QMediaPlayer player;
    player.setVideoSink(&sink);
    surface.setVideoSink(&sink);
    long delivered = 0;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &surface, [&delivered](const QVideoFrame& frame) {
        if (frame.isValid()) ++delivered;
    });

    QEventLoop loop;
    bool failed = false;
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) loop.quit();
        if (status == QMediaPlayer::InvalidMedia) {
            failed = true;
            loop.quit();
        }
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, [&] {
        failed = true;
        loop.quit();
    });
    QTimer::singleShot(kPlaybackTimeoutMs, &loop, [&] {
        failed = true;
        loop.quit();
    });
    player.setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    player.setPlaybackRate(kRate);
    player.play();
    loop.exec();
    QCoreApplication::processEvents();

    const long paintedFrames = surface.paintedFrames();
    // The sink goes quiet before the player lets its item go.
    surface.setVideoSink(nullptr);
    sink.disconnect();
    player.stop();
    player.setSource(QUrl());
    if (failed) throw std::runtime_error("the clip did not play to its end");
    SurfaceRun run;
    run.painted = paintedFrames;
    run.delivered = delivered;
    run.secondsPerFrame = run.painted ? paints.seconds / double(run.painted) : 0;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    OffscreenArguments arguments(argc, argv);
    QApplication application(arguments.count(), arguments.values());
    try {
        const ScratchFolder scratch;
        const std::filesystem::path clip = scratch.path() / "clip-1080p.mp4";
        makeClip(clip);

        BenchResult perFrame{fmt::format("video surface frame {}x{} 1080p H.264 at {}x", kWidth, kHeight, kRate),
                             "gst-launch decodebin+videoconvert BGRA, per frame",
                             {},
                             2.0};
        std::vector<double> painted;
        fmt::print("Video surface, {} x {}, on {}; clip of {} frames at {}x\n", kWidth, kHeight,
                   QGuiApplication::platformName().toStdString(), kClipFrames, kRate);
        for (int run = 0; run < kRuns; ++run) {
            const double reference = toolSeconds(gstreamerDecode(clip)) / kClipFrames;
            const SurfaceRun ours = playOnce(clip);
            perFrame.ratios.push_back(ours.secondsPerFrame / reference);
            painted.push_back(double(ours.painted) / kClipFrames);
            fmt::print(
                "  run {}: ours {:.2f} ms per frame, GStreamer {:.2f} ms per frame; {} of {} frames painted "
                "({} reached the sink)\n",
                run + 1, ours.secondsPerFrame * 1e3, reference * 1e3, ours.painted, kClipFrames, ours.delivered);
        }
        printResult(perFrame);
        const double fewest = *std::min_element(painted.begin(), painted.end());
        fmt::print("  frames painted: at least {:.1f} % (goal ≥ {:.0f} %): {}\n", fewest * 100, kPaintedGoal * 100,
                   fewest >= kPaintedGoal ? "met" : "not met");
        if (fewest < kPaintedGoal) return 2;
    } catch (const std::exception& error) {
        fmt::print(stderr, "video_surface_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
