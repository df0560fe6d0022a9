// The command glyphs: every named glyph has a drawing of its own, other names get the
// circle, the square box is centred in any frame, and the mouse colours exactly the
// buttons it is given.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "dicom_screen/dicom_toolbar_glyph.h"
#include "theme/corvasse_theme.h"

namespace varnholt {
namespace {

// Renders glyphs into transparent off-screen images, then compares whole images or samples single
// pixels. A test passes a name and a set of mouse buttons to drawn(), at() turns glyph coordinates
// into a pixel, and near() holds that pixel against a theme or button colour. The coordinates in
// at() fit only images of the default side; the test with other frame sizes reads and copies
// pixels directly. The tests share nothing but constants, so their order does not matter.
constexpr int kSide = 128;  // 4 pixels per glyph unit

QImage drawn(const QString& name, const std::set<int>& buttons = {}, QSize size = {kSide, kSide}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintDICOMGlyph(painter, QRectF(QPointF(0, 0), QSizeF(size)), name, buttons);
    // Painting ends before the pixels are read. The conversion then gives each result the same
    // format, because QImage finds images of different formats unequal whatever they show.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

/// The colour at a point given in glyph units.
QColor at(const QImage& image, qreal x, qreal y) {
    // 128 / 32 gives 4 pixels per unit, and the casts cut fractions off: (3.6, 18) reads pixel
    // (14, 72). Coordinates must stay below 32, where the image ends.
    const qreal scale = kSide / 32.0;
    return image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

// Only a fully opaque pixel can match, so a half-covered edge pixel fails even in the right hue.
// The 3 steps per channel allow for rounding of the colour values.
bool near(const QColor& got, const QColor& expected) {
    return got.alpha() == 255 && std::abs(got.red() - expected.red()) <= 3 &&
           std::abs(got.green() - expected.green()) <= 3 && std::abs(got.blue() - expected.blue()) <= 3;
}

TEST(DICOMToolbarGlyph, EveryNamedGlyphHasItsOwnDrawing) {
    const QImage fallback = drawn(QStringLiteral("no-such-glyph"));
    std::vector<QImage> images;
    for (std::string_view name : kDICOMGlyphNames) {
        // A string_view need not end in a zero byte, so the length is passed along.
        const QString glyph = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        const QImage image = drawn(glyph);
        EXPECT_NE(image, fallback) << name;
        // Comparing with the earlier images only still covers each pair once. Images are appended
        // in the order of the names, so the index also finds the name for the message.
        for (std::size_t other = 0; other < images.size(); ++other)
            EXPECT_NE(image, images[other]) << name << " looks like " << kDICOMGlyphNames[other];
        images.push_back(image);
    }
}

TEST(DICOMToolbarGlyph, OtherNamesGiveTheCircle) {
    const QImage fallback = drawn(QStringLiteral("no-such-glyph"));
    EXPECT_TRUE(near(at(fallback, 4, 16), CorvasseTheme::text()));  // on the circle
    EXPECT_EQ(at(fallback, 16, 16).alpha(), 0);                     // nothing inside
    // The lookup is exact: a trailing space or other letter case does not find "grid".
    for (const char* name : {"Archive", "", "grid ", "GRID"})
        EXPECT_EQ(drawn(QString::fromUtf8(name)), fallback) << '"' << name << '"';
}

TEST(DICOMToolbarGlyph, FillsTheLargestCentredSquare) {
    // A frame with no width, no height or a negative width leaves the image untouched, even when a
    // button is asked for.
    for (const QRectF frame : {QRectF(0, 0, 0, 64), QRectF(0, 0, 64, 0), QRectF(0, 0, -5, 64)}) {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintDICOMGlyph(painter, frame, QStringLiteral("grid"), {2});
        painter.end();
        QImage blank(64, 64, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        EXPECT_EQ(image, blank);
    }
    const QImage square = drawn(QStringLiteral("grid"), {2}, {64, 64});
    const QImage wide = drawn(QStringLiteral("grid"), {2}, {128, 64});
    const QImage tall = drawn(QStringLiteral("grid"), {2}, {64, 128});
    // The square's side is the shorter side, 64, and the rest is split evenly: (128 - 64) / 2 = 32
    // pixels before it. The same offset applies downwards in the tall image.
    EXPECT_EQ(wide.copy(32, 0, 64, 64), square);
    EXPECT_EQ(tall.copy(0, 32, 64, 64), square);
    // The square covers columns 32 to 95, so 31 and 96 are the nearest columns that must stay
    // empty.
    for (int y = 0; y < 64; ++y)
        for (int x : {0, 31, 96, 127}) ASSERT_EQ(wide.pixelColor(x, y).alpha(), 0) << x << "," << y;
}

TEST(DICOMToolbarGlyph, WindowFillsStayInsideTheCircle) {
    const QImage window = drawn(QStringLiteral("window"));
    EXPECT_TRUE(near(at(window, 10, 16), CorvasseTheme::text()));  // the solid left half
    // These points lie about 15.6 units from the centre at (16, 16), while the filled sample above
    // is only 6 units away.
    for (const QPointF corner : {QPointF(5, 5), QPointF(27, 5), QPointF(5, 27), QPointF(27, 27)})
        EXPECT_EQ(at(window, corner.x(), corner.y()).alpha(), 0) << corner.x() << "," << corner.y();
}

TEST(DICOMToolbarGlyph, EllipseAndRectangleDifferOnlyInTheirCorners) {
    const QImage ellipse = drawn(QStringLiteral("ellipse"));
    const QImage rectangle = drawn(QStringLiteral("rectangle"));
    EXPECT_NE(ellipse, rectangle);
    EXPECT_EQ(at(ellipse, 5, 24.5).alpha(), 0);  // outside the ellipse, inside the rectangle
    EXPECT_GT(at(rectangle, 5, 24.5).alpha(), 0);
    EXPECT_EQ(at(ellipse, 3, 6), at(rectangle, 3, 6));  // the same handles
    EXPECT_EQ(at(ellipse, 29, 26), at(rectangle, 29, 26));
}

struct MouseCase {
    const char* name;
    std::set<int> buttons;
    QColor left, right, fourth, fifth;  // invalid: the body colour
    bool wheel;
    bool lowerSeam;
};

// Fractions of full intensity: 0.83 comes to about 212 of 255.
const QColor kYellow = QColor::fromRgbF(1, 0.83f, 0.03f);
const QColor kPink = QColor::fromRgbF(1, 0.55f, 0.62f);
const QColor kBlue = QColor::fromRgbF(0.29f, 0.71f, 0.97f);
const QColor kViolet = QColor::fromRgbF(0.75f, 0.44f, 0.99f);
const QColor kGreen = QColor::fromRgbF(0.44f, 0.85f, 0.03f);

TEST(DICOMToolbarGlyph, MouseColoursTheAssignedButtons) {
    // Buttons count from 0: left, right, middle, fourth, fifth. An empty colour is invalid and
    // stands for the body; the lower seam is expected once the fourth or fifth button is assigned.
    const MouseCase cases[] = {
        {"Left", {0}, kYellow, {}, {}, {}, false, false},
        {"Right", {1}, {}, kPink, {}, {}, false, false},
        {"LeftAndMiddle", {0, 2}, kYellow, {}, {}, {}, true, false},
        {"Fourth", {3}, {}, {}, kBlue, {}, false, true},
        {"Fifth", {4}, {}, {}, {}, kViolet, false, true},
        {"UnknownButtonDrawsTheBodyOnly", {7}, {}, {}, {}, {}, false, false},
        {"All", {0, 1, 2, 3, 4}, kYellow, kPink, kBlue, kViolet, true, true},
    };
    const QColor body = CorvasseTheme::text();
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = drawn(QStringLiteral("no-such-glyph"), c.buttons);
        EXPECT_TRUE(near(at(image, 3.6, 18), c.left.isValid() ? c.left : body));
        EXPECT_TRUE(near(at(image, 10, 18), c.right.isValid() ? c.right : body));
        EXPECT_TRUE(near(at(image, 9.5, 24.2), c.fourth.isValid() ? c.fourth : body));
        // This sample is pixel (27, 115), the one read again after the loop to show that an empty
        // set draws no mouse there.
        EXPECT_TRUE(near(at(image, 6.75, 28.8), c.fifth.isValid() ? c.fifth : body));
        // Without the wheel its place shows the seam between the two buttons.
        EXPECT_TRUE(near(at(image, 6.75, 19.75), c.wheel ? kGreen : CorvasseTheme::base())) << "wheel";
        // The point lies between the samples of the fourth and fifth buttons, so it tells whether
        // the two are drawn apart.
        EXPECT_TRUE(near(at(image, 9.5, 26.5), c.lowerSeam ? CorvasseTheme::base() : body)) << "lower seam";
    }
    // No buttons: no mouse at all.
    EXPECT_EQ(drawn(QStringLiteral("no-such-glyph"), {}).pixelColor(27, 115).alpha(), 0);
}

}  // namespace
}  // namespace varnholt
