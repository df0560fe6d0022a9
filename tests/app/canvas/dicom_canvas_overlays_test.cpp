// The arithmetic behind the canvas overlays: ruler lengths, the sample readout and the
// reference line between two image planes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "canvas/dicom_canvas_drawing.h"
#include "canvas/dicom_reference.h"

namespace varnholt {
namespace {

// Checks overlay results as plain numbers and strings, with no widget. Ruler and readout cases
// feed scales and small images straight to free functions, while reference-line cases place two
// square images in patient space and cut one by the other. Both image helpers feed the later
// tests: planeImage builds on samples and adds the calibration and geometry that segment needs.
// Refusals come back as empty results, so tests assert a result before reading it.
TEST(DICOMRuler, LargestOneTwoFiveThatFits) {
    const struct {
        double k;
        double side;
        double millimetres;
    } cases[] = {
        {1.5, 400, 100},  // a/k = 101.3
        {1.0, 400, 100},  // 152 mm
        {3.0, 400, 50},   // 50.7 mm
        {0.5, 400, 200},  // 304 mm
        {10, 100, 2},     // 3.8 mm
        {0.001, 1000, 200000},
    };
    // In the last row 0.38 · 1000 / 0.001 = 380000 mm are available, so 200000 fits and 500000
    // does not.
    for (const auto& c : cases) {
        const auto span = rulerSpan(c.k, c.side);
        ASSERT_TRUE(span) << c.k;
        EXPECT_DOUBLE_EQ(span->millimetres, c.millimetres) << c.k;
        EXPECT_DOUBLE_EQ(span->length, c.k * c.millimetres);
        // The bar is centred: at k = 1.5 it is 150 long and starts at (400 − 150) / 2 = 125.
        EXPECT_DOUBLE_EQ(span->start, (c.side - span->length) / 2);
    }
    EXPECT_FALSE(rulerSpan(1.5, 60));  // 0.38 · 60 = 22.8 ≤ 24
    EXPECT_FALSE(rulerSpan(0, 400));
    EXPECT_FALSE(rulerSpan(std::nan(""), 400));
    EXPECT_FALSE(rulerSpan(INFINITY, 400));
}

// Values run row by row with the components of a pixel together. Their count must be width ·
// height · components, which is not checked here.
DICOMImage samples(int width, int height, int components, std::vector<float> values, std::string units = "") {
    DICOMImage image;
    image.width = width;
    image.height = height;
    image.components = components;
    image.units = std::move(units);
    image.values = std::make_shared<const std::vector<float>>(std::move(values));
    return image;
}

TEST(DICOMReadout, NamesThePixelAndItsValue) {
    const DICOMImage grey = samples(2, 2, 1, {1, 2.25f, NAN, 4}, "HU");
    // Coordinates round to the nearest pixel centre: (0.6, −0.4) becomes column 1, row 0, the
    // second value.
    EXPECT_EQ(readoutText(grey, {0.6, -0.4}), QStringLiteral("x 1  y 0   2.2 HU"));
    // Halves round up, so −0.5 is still column 0 and 0.5 is row 1. The sample there is NaN, which
    // gets words instead of a number.
    EXPECT_EQ(readoutText(grey, {-0.5, 0.5}), QStringLiteral("x 0  y 1   вне объёма"));
    EXPECT_EQ(readoutText(samples(1, 1, 1, {-7.25f}), {0, 0}), QStringLiteral("x 0  y 0   -7.2 "));
    // 1.5 rounds to column 2 of a two-column image, and −0.6 below rounds to row −1.
    EXPECT_FALSE(readoutText(grey, {1.5, 0}));
    EXPECT_FALSE(readoutText(grey, {0, -0.6}));
    const DICOMImage colour = samples(1, 1, 3, {255, 127.6f, 0});
    EXPECT_EQ(readoutText(colour, {0, 0}), QStringLiteral("x 0  y 0   RGB 255 · 128 · 0"));
}

// The origin is the centre of the first pixel, so with 1 mm spacing the image covers −0.5 to side
// − 0.5 along each direction.
DICOMImage planeImage(DICOMVector origin, DICOMVector column, DICOMVector row, int side) {
    DICOMImage image = samples(side, side, 1, std::vector<float>(static_cast<size_t>(side * side), 1));
    image.calibrated = true;
    image.geometry = DICOMGeometry{origin, column, row, 1, 1};
    return image;
}

TEST(DICOMReferenceSegment, CutsOnlyWhereBothImagesExist) {
    // Axial 100 x 100 mm at z = 0; sagittal through x = 30, y from 0 to 40, z from 50 down.
    const DICOMImage axial = planeImage({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 100);
    const DICOMImage sagittal = planeImage({30, 0, 50}, {0, 1, 0}, {0, 0, -1}, 100);
    const auto line = DICOMReference::segment(axial, sagittal, QTransform());
    ASSERT_TRUE(line);
    // On the axial image the line runs along x = 30, clipped to the sagittal's columns
    // (y = −0.5 … 99.5) and the axial's rows (−0.5 … 99.5).
    const QPointF a = line->first, b = line->second;
    EXPECT_NEAR(a.x(), 30, 1e-9);
    EXPECT_NEAR(b.x(), 30, 1e-9);
    EXPECT_NEAR(std::min(a.y(), b.y()), -0.5, 1e-9);
    EXPECT_NEAR(std::max(a.y(), b.y()), 99.5, 1e-9);

    // Columns cover y = 19.5 … 29.5 and rows run from z = 5 to −4, so the plane z = 0 is crossed.
    // The result passes through the transform, hence the factor 2 below.
    const DICOMImage shortSagittal = planeImage({30, 20, 5}, {0, 1, 0}, {0, 0, -1}, 10);
    const auto clipped = DICOMReference::segment(axial, shortSagittal, QTransform::fromScale(2, 2));
    ASSERT_TRUE(clipped);
    EXPECT_NEAR(std::min(clipped->first.y(), clipped->second.y()), 2 * 19.5, 1e-9);
    EXPECT_NEAR(std::max(clipped->first.y(), clipped->second.y()), 2 * 29.5, 1e-9);

    const DICOMImage otherAxial = planeImage({0, 0, 5}, {1, 0, 0}, {0, 1, 0}, 100);
    EXPECT_FALSE(DICOMReference::segment(axial, otherAxial, QTransform()));  // parallel
    const DICOMImage farSagittal = planeImage({300, 0, 50}, {0, 1, 0}, {0, 0, -1}, 100);
    EXPECT_FALSE(DICOMReference::segment(axial, farSagittal, QTransform()));  // misses the axial image
    const DICOMImage highSagittal = planeImage({30, 0, 500}, {0, 1, 0}, {0, 0, -1}, 100);
    EXPECT_FALSE(DICOMReference::segment(axial, highSagittal, QTransform()));  // ends above the axial plane
    // Same geometry as the pair that gave a line above, so only the cleared flag can cause the
    // refusal.
    DICOMImage uncalibrated = sagittal;
    uncalibrated.calibrated = false;
    EXPECT_FALSE(DICOMReference::segment(axial, uncalibrated, QTransform()));
}

}  // namespace
}  // namespace varnholt
