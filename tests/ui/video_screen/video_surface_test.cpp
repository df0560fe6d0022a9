// The recording's picture: fitted on black at its own aspect ratio, enlarged about the
// centre and cropped, and taken over in place by another player's frames.
#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

#include "video_screen/video_surface.h"

namespace varnholt {
namespace {

/// A frame of one colour, as a sink would hand it over.
QVideoFrame filledFrame(QSize size, QColor colour) {
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
    frame.map(QVideoFrame::WriteOnly);
    QImage view(frame.bits(0), size.width(), size.height(), frame.bytesPerLine(0), QImage::Format_ARGB32);
    view.fill(colour);
    frame.unmap();
    return frame;
}

QImage grab(VideoSurface& surface) { return surface.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(VideoSurfaceTest, FitsThePictureOnBlackAndCropsTheZoomAboutTheCentre) {
    struct Case {
        QSize widget;
        double zoom;
        QRectF expected;
    };
    const QSize picture(160, 90);
    for (const Case& c : {
             Case{{320, 90}, 1, {160 - 80, 0, 160, 90}},      // wider: bars left and right
             Case{{160, 180}, 1, {0, 90 - 45, 160, 90}},      // taller: bars above and below
             Case{{320, 180}, 2, {-160, -90, 640, 360}},      // zoom 2: twice the fitted size
             Case{{320, 180}, 1.25, {-40, -22.5, 400, 225}},  // about the centre
         }) {
        EXPECT_EQ(VideoSurface::pictureRect(picture, QRectF(QPoint(), c.widget), c.zoom), c.expected);
    }
    EXPECT_TRUE(VideoSurface::pictureRect(QSize(), QRectF(0, 0, 10, 10), 1).isEmpty());
    EXPECT_TRUE(VideoSurface::pictureRect(picture, QRectF(), 1).isEmpty());
}

TEST(VideoSurfaceTest, PaintsTheSinksFramesAndAnotherPlayerTakesOverInPlace) {
    QVideoSink first;
    QVideoSink second;
    VideoSurface surface;
    surface.resize(320, 90);
    surface.setVideoSink(&first);

    QImage shown = grab(surface);
    EXPECT_EQ(shown.pixelColor(160, 45), QColor(Qt::black)) << "nothing yet: black";

    first.setVideoFrame(filledFrame({160, 90}, Qt::red));
    shown = grab(surface);
    EXPECT_EQ(shown.pixelColor(160, 45), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(10, 45), QColor(Qt::black)) << "the bar on the left";
    EXPECT_EQ(shown.pixelColor(310, 45), QColor(Qt::black)) << "the bar on the right";
    EXPECT_EQ(surface.paintedFrames(), 1);

    surface.setZoom(2);
    shown = grab(surface);
    EXPECT_EQ(shown.pixelColor(10, 45), QColor(Qt::red)) << "enlarged over the bars";
    EXPECT_EQ(shown.pixelColor(319, 0), QColor(Qt::red)) << "cropped at the edges";

    // The other sink's frames replace the first's in the same widget; the first goes quiet.
    surface.setVideoSink(&second);
    EXPECT_EQ(grab(surface).pixelColor(160, 45), QColor(Qt::black)) << "the last picture goes at once";
    second.setVideoFrame(filledFrame({160, 90}, Qt::green));
    first.setVideoFrame(filledFrame({160, 90}, Qt::blue));
    EXPECT_EQ(grab(surface).pixelColor(160, 45), QColor(Qt::green));
    EXPECT_EQ(surface.videoSink(), &second);

    surface.setVideoSink(nullptr);
    EXPECT_EQ(grab(surface).pixelColor(160, 45), QColor(Qt::black));
}

TEST(VideoSurfaceTest, AFrameArrivingBeforeThePaintIsConvertedOnlyOnce) {
    QVideoSink sink;
    VideoSurface surface;
    surface.resize(160, 90);
    surface.setVideoSink(&sink);
    for (QColor colour : {Qt::red, Qt::green, Qt::blue}) sink.setVideoFrame(filledFrame({160, 90}, colour));
    EXPECT_EQ(grab(surface).pixelColor(80, 45), QColor(Qt::blue)) << "the latest frame";
    EXPECT_EQ(surface.paintedFrames(), 1);
    grab(surface);
    EXPECT_EQ(surface.paintedFrames(), 1) << "a repaint without a new frame converts nothing";
}

}  // namespace
}  // namespace varnholt
