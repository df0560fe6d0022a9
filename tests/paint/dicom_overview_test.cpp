// The navigator of a zoomed canvas, painted into small images and compared with goldens.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "canvas/dicom_overview.h"
#include "golden_image.h"

namespace varnholt {
namespace {

/// A 100 × 50 bitmap: grey with a red top-left quarter and a white bottom row, so turns
/// and mirrors can be told apart.
QImage marked(int w, int h) {
    QImage bitmap(w, h, QImage::Format_RGBA8888);
    bitmap.fill(qRgb(90, 90, 90));
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) bitmap.setPixel(x, y, qRgb(220, 40, 30));
    for (int x = 0; x < w; ++x) bitmap.setPixel(x, h - 1, qRgb(255, 255, 255));
    return bitmap;
}

QImage painted(const DICOMOverview& overview) {
    const QSize size = overviewLayout(overview).size.toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintOverview(painter, overview);
    return image;
}

TEST(DICOMOverviewDrawing, SeventyFivePointsSquareAtZoomTwo) {
    // A 200 × 200 mm image in a 400 × 300 panel, zoomed 2, panned right and up.
    DICOMOverview overview;
    overview.bitmap = marked(100, 100);
    overview.viewport = DICOMViewport({400, 300}, {200, 200}, 0);
    overview.zoom = 2;
    overview.pan = {60, -40};
    const QImage image = painted(overview);
    EXPECT_EQ(image.size(), QSize(75, 75));
    EXPECT_TRUE(test::matchesGolden(image, QStringLiteral("navigator")));
}

TEST(DICOMOverviewDrawing, TurnedAndMirroredAsOnTheCanvas) {
    // 100 × 50 mm turned a quarter: the frame is upright (50 wide, 100 tall on screen).
    DICOMOverview overview;
    overview.bitmap = marked(100, 50);
    overview.viewport = DICOMViewport({400, 400}, {100, 50}, 90);
    overview.rotation = 90;
    overview.mirrorX = true;
    overview.zoom = 3;
    const QImage image = painted(overview);
    EXPECT_LT(image.width(), image.height());
    EXPECT_TRUE(test::matchesGolden(image, QStringLiteral("navigator-turned")));
}

}  // namespace
}  // namespace varnholt
