// The picture of a 4:2:0 frame, converted and scaled in one pass, has the colours the
// standard matrices give (BT.601 and BT.709, limited and full range) for every plane layout.
// (Qt 6.4's own conversion without a GPU agrees only for BT.601 in limited range.)
#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "video_screen/frame_picture.h"

namespace varnholt {
namespace {

// Checks pictureOfFrame() against an independent calculation. quadrantFrame() paints four Y, U, V
// samples into the quarters of a small frame, the function under test turns that frame into a
// half-size picture, and the middle of each quarter is compared with what standardColour()
// computes for the same sample. The index into this table is the shared key: 0 and 1 are the top
// left and right, 2 and 3 the bottom ones, for painting and comparing alike. The last sample has
// neutral chroma, so it tells the ranges apart (grey 214 limited, 200 full) but not the matrices.
constexpr int kSamples[4][3] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {200, 128, 128}};

/// The colour of one sample by the standard's formula, in floating point.
QColor standardColour(const int (&sample)[3], QVideoFrameFormat::ColorSpace space,
                      QVideoFrameFormat::ColorRange range) {
    const bool bt601 = space == QVideoFrameFormat::ColorSpace_BT601;
    // The three weights sum to 1, which lets green be solved from luma once red and blue are
    // known.
    const double kr = bt601 ? 0.299 : 0.2126, kb = bt601 ? 0.114 : 0.0722, kg = 1 - kr - kb;
    const bool full = range == QVideoFrameFormat::ColorRange_Full;
    // Limited range puts black at 16 and white at 235. The first sample in BT.601 gives y = 65/219
    // = 0.297, u = -0.170, v = 0.5, hence red 0.297 + 1.402 * 0.5 = 0.998, or 254, with green and
    // blue just below zero.
    const double y = full ? sample[0] / 255.0 : (sample[0] - 16) / 219.0;
    const double u = full ? (sample[1] - 128) / 255.0 : (sample[1] - 128) / 224.0;
    const double v = full ? (sample[2] - 128) / 255.0 : (sample[2] - 128) / 224.0;
    // Clamping comes before rounding because valid samples can land slightly outside 0..1, as the
    // second sample's green does in limited BT.601 (1.002, so 255).
    auto channel = [](double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    return QColor(channel(y + 2 * (1 - kr) * v), channel(y - 2 * kb * (1 - kb) / kg * u - 2 * kr * (1 - kr) / kg * v),
                  channel(y + 2 * (1 - kb) * u));
}

/// A frame whose four quadrants have different colours (as Y, U, V).
QVideoFrame quadrantFrame(QVideoFrameFormat::PixelFormat pixelFormat, QVideoFrameFormat::ColorSpace space,
                          QVideoFrameFormat::ColorRange range) {
    const QSize size(64, 32);
    QVideoFrameFormat format(size, pixelFormat);
    format.setColorSpace(space);
    format.setColorRange(range);
    QVideoFrame frame(format);
    frame.map(QVideoFrame::WriteOnly);
    const int(&yuv)[4][3] = kSamples;
    auto quadrant = [&](int x, int y) { return (y >= size.height() / 2 ? 2 : 0) + (x >= size.width() / 2 ? 1 : 0); };
    // Rows are addressed through bytesPerLine(), since a plane's rows may be padded beyond the
    // picture's width.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            frame.bits(0)[y * frame.bytesPerLine(0) + x] = uchar(yuv[quadrant(x, y)][0]);
    const bool interleaved =
        pixelFormat == QVideoFrameFormat::Format_NV12 || pixelFormat == QVideoFrameFormat::Format_NV21;
    // These two layouts store V ahead of U: YV12 as whole planes, NV21 within each byte pair.
    const bool vFirst = pixelFormat == QVideoFrameFormat::Format_YV12 || pixelFormat == QVideoFrameFormat::Format_NV21;
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width() / 2; ++x) {
            // One chroma sample covers a 2x2 block of luma, so its position is doubled to find the
            // quadrant: column 15 maps to 30 (left), 16 to 32 (right). The seams lie on even
            // coordinates, so no block straddles two colours.
            const int* sample = yuv[quadrant(2 * x, 2 * y)];
            const uchar first = uchar(vFirst ? sample[2] : sample[1]);
            const uchar second = uchar(vFirst ? sample[1] : sample[2]);
            if (interleaved) {
                frame.bits(1)[y * frame.bytesPerLine(1) + 2 * x] = first;
                frame.bits(1)[y * frame.bytesPerLine(1) + 2 * x + 1] = second;
            } else {
                frame.bits(1)[y * frame.bytesPerLine(1) + x] = first;
                frame.bits(2)[y * frame.bytesPerLine(2) + x] = second;
            }
        }
    // Ends the write mapping, so that the frame can then be mapped for reading.
    frame.unmap();
    return frame;
}

TEST(FramePictureTest, HasTheStandardColoursForEveryLayoutAndMatrix) {
    for (auto pixelFormat : {QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_YV12,
                             QVideoFrameFormat::Format_NV12, QVideoFrameFormat::Format_NV21}) {
        for (auto space : {QVideoFrameFormat::ColorSpace_BT601, QVideoFrameFormat::ColorSpace_BT709}) {
            for (auto range : {QVideoFrameFormat::ColorRange_Video, QVideoFrameFormat::ColorRange_Full}) {
                const QVideoFrame frame = quadrantFrame(pixelFormat, space, range);
                QImage picture;
                pictureOfFrame(frame, QSize(32, 16), picture);
                ASSERT_EQ(picture.size(), QSize(32, 16));
                // Centres of the 16x8 quarters of the scaled picture, far enough from the seams
                // that blending between neighbours does not reach them. The order must match
                // kSamples.
                const QPoint quadrants[4] = {{8, 4}, {24, 4}, {8, 12}, {24, 12}};
                for (int q = 0; q < 4; ++q) {
                    const QPoint at = quadrants[q];
                    const QColor ours = picture.pixelColor(at);
                    const QColor expected = standardColour(kSamples[q], space, range);
                    const int difference =
                        std::max({std::abs(ours.red() - expected.red()), std::abs(ours.green() - expected.green()),
                                  std::abs(ours.blue() - expected.blue())});
                    // Three levels leave room for rounding yet expose a wrong matrix: the second
                    // sample's green in limited range is 255 by BT.601 and 216 by BT.709.
                    EXPECT_LE(difference, 3) << "format " << pixelFormat << " space " << space << " range " << range
                                             << " at " << at.x() << "," << at.y() << ": " << ours.name().toStdString()
                                             << " vs " << expected.name().toStdString();
                }
            }
        }
    }
}

TEST(FramePictureTest, AnInvalidFrameOrAnEmptySizeGivesNoPicture) {
    // Starts as a real picture, so the first check proves that an earlier one is cleared and not
    // left standing.
    QImage picture(4, 4, QImage::Format_RGB32);
    pictureOfFrame(QVideoFrame(), QSize(4, 4), picture);
    EXPECT_TRUE(picture.isNull());
    pictureOfFrame(quadrantFrame(QVideoFrameFormat::Format_NV12, QVideoFrameFormat::ColorSpace_BT709,
                                 QVideoFrameFormat::ColorRange_Video),
                   QSize(), picture);
    EXPECT_TRUE(picture.isNull());
}

}  // namespace
}  // namespace varnholt
