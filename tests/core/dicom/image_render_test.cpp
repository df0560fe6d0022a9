/*
 * Checks the way from stored samples to RGBA bytes in DICOMImage: windowing, inversion, colour
 * scaling, flips and quarter turns, and the automatic window. Images are built by hand from a few
 * samples, and most checks read back just the red byte of each pixel. rgba() gives the pixels in
 * stored order, while presentedRGBA() also applies orientation and reports the resulting size.
 * Refusals show up as an empty buffer from the first and an empty optional from the second.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_image.h"

namespace varnholt {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The number of values is not compared with width × height, which lets the refusal test build
// images that contradict themselves. Other members keep their defaults until a test sets them.
DICOMImage greyImage(int width, int height, std::vector<float> values) {
    DICOMImage image;
    image.width = width;
    image.height = height;
    image.values = std::make_shared<const std::vector<float>>(std::move(values));
    return image;
}

/// The red byte of every pixel.
std::vector<int> reds(const std::vector<uint8_t>& rgba) {
    std::vector<int> out;
    for (size_t i = 0; i < rgba.size(); i += 4) out.push_back(rgba[i]);
    return out;
}

// Starts at byte 3, the alpha of the first pixel. An empty buffer also returns true, so callers
// first assert that there is output.
bool alphaOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// Under this window the values 0 … 255 render to the same byte values.
const DICOMWindow kIdentity{127.5, 256};

/// A geometry whose rows run in the given direction.
DICOMGeometry rowsRunning(DICOMVector row) {
    // Built directly rather than from tags, so the vectors need be neither unit length nor
    // perpendicular; the axial case even has row equal to column.
    return DICOMGeometry{DICOMVector(0, 0, 0), DICOMVector(0, 1, 0), row, 1, 1};
}

}  // namespace

TEST(DICOMImageRender, GreyThroughWindow) {
    // Under centre 40 and width 400 the linear function runs from -160 to 239: the ends give 0 and
    // 255, and 39.5 gives 0.5 × 255 = 127.5, cut to 127. NaN and values below the window are
    // black.
    const DICOMImage image = greyImage(5, 1, {-160, 39.5f, 239, kNaN, -1000});
    const auto rgba = image.rgba(DICOMWindow{40, 400}, false);
    ASSERT_EQ(rgba.size(), 20u);
    EXPECT_EQ(reds(rgba), (std::vector<int>{0, 127, 255, 0, 0}));
    EXPECT_EQ(rgba[4 * 1 + 1], 127);
    EXPECT_EQ(rgba[4 * 1 + 2], 127);
    EXPECT_TRUE(alphaOpaque(rgba));
}

TEST(DICOMImageRender, EveryWindowGivesTheBytesOfItsFunction) {
    // The common LINEAR window takes a path of its own; every window must still give
    // exactly the bytes of normalized() for every sample.
    std::vector<float> values;
    // The step of 7 spreads the samples over both ends of the windows, and the 0.25 keeps them off
    // whole numbers.
    for (int i = -2000; i <= 2000; i += 7) values.push_back(static_cast<float>(i) + 0.25f);
    values.push_back(kNaN);
    values.push_back(std::numeric_limits<float>::infinity());
    const DICOMImage image = greyImage(static_cast<int>(values.size()), 1, values);
    // Widths of 1 and below are here because the linear function divides by width - 1. The two
    // boolean members are switched on one at a time, and the last two windows are not finite.
    const DICOMWindow windows[] = {
        {40, 400},
        {-600.5, 1500},
        {40, 1.5},
        {40, 1},
        {40, 0.5},
        {40, 400, true, false},
        {40, 400, false, true},
        {kNaN, 400},
        {40, std::numeric_limits<double>::infinity()},
    };
    for (const DICOMWindow& window : windows)
        for (const bool inverted : {false, true}) {
            SCOPED_TRACE(testing::Message() << window.center << " " << window.width << " " << window.sigmoid
                                            << window.linearExact << " inverted " << inverted);
            const auto rgba = image.rgba(window, inverted);
            ASSERT_EQ(rgba.size(), values.size() * 4);
            for (size_t i = 0; i < values.size(); ++i) {
                // Samples that are not finite are black, infinity included, and inversion leaves
                // them black.
                double n = std::isfinite(values[i]) ? window.normalized(values[i]) : 0;
                // Inversion comes before scaling and truncation, not after. For n = 0.5 that gives
                // 127, whereas 255 minus the finished byte would give 128.
                if (inverted && std::isfinite(values[i])) n = 1 - n;
                // The cast cuts off the fraction instead of rounding, so the tested code must do
                // the same to match byte for byte.
                const int expected = static_cast<int>(std::clamp(n * 255, 0.0, 255.0));
                ASSERT_EQ(rgba[i * 4], expected) << values[i];
            }
        }
}

TEST(DICOMImageRender, InversionAndMonochrome1) {
    DICOMImage image = greyImage(3, 1, {0, 255, kNaN});
    struct Case {
        bool monochrome1, inverted;
        std::vector<int> expected;
    };
    // The two flags cancel each other when both are set. The NaN in third place stays 0 in all
    // four rows.
    const Case cases[] = {
        {false, false, {0, 255, 0}},
        {false, true, {255, 0, 0}},
        {true, false, {255, 0, 0}},
        {true, true, {0, 255, 0}},
    };
    // Width 1 turns the window into a threshold: 0 falls below it and 255 above, so the expected
    // bytes are pure black and white.
    const DICOMWindow threshold{100, 1};
    for (const auto& c : cases) {
        image.monochrome1 = c.monochrome1;
        EXPECT_EQ(reds(image.rgba(threshold, c.inverted)), c.expected)
            << "monochrome1 " << c.monochrome1 << " inverted " << c.inverted;
    }
}

TEST(DICOMImageRender, Colour) {
    // Two pixels of three samples each. With a maximum of 4095, 2047.5 becomes 127, NaN becomes 0,
    // 8190 is clamped to 255 and -5 to 0. When inverted, NaN still gives 0 while -5 gives 255.
    DICOMImage image = greyImage(2, 1, {4095, 0, 2047.5f, kNaN, 8190, -5});
    image.components = 3;
    image.colorMaximum = 4095;
    // Colour is scaled by colorMaximum alone. If this window were applied, the mid value would
    // turn fully black or white instead of 127.
    const DICOMWindow ignored{0, 1};
    EXPECT_EQ(image.rgba(ignored, false), (std::vector<uint8_t>{255, 0, 127, 255, 0, 255, 0, 255}));
    EXPECT_EQ(image.rgba(ignored, true), (std::vector<uint8_t>{0, 255, 127, 255, 0, 0, 255, 255}));
    image.monochrome1 = true;  // not used for colour
    EXPECT_EQ(image.rgba(ignored, false)[0], 255);

    // A maximum that is not a positive finite number is replaced by 255, so 255 and 51 come out
    // unchanged.
    for (float maximum : {0.0f, -1.0f, kNaN, std::numeric_limits<float>::infinity()}) {
        image.colorMaximum = maximum;
        image.values = std::make_shared<const std::vector<float>>(std::vector<float>{255, 51, 0, 0, 0, 0});
        EXPECT_EQ(image.rgba(ignored, false)[0], 255) << maximum;
        EXPECT_EQ(image.rgba(ignored, false)[1], 51) << maximum;
    }
}

TEST(DICOMImageRender, InconsistentImagesRenderNothing) {
    // The count is given apart from the dimensions so that the two can disagree.
    struct Case {
        const char* name;
        int width, height, components;
        size_t count;
    };
    // The two-component image has the right number of values, 2 × 1 × 2 = 4, so it is refused for
    // its component count alone. The colour image would need 12 values. The largest one claims 200
    // million samples but stores four, which keeps the test cheap.
    const Case cases[] = {
        {"no width", 0, 1, 1, 0},
        {"negative height", 1, -1, 1, 1},
        {"two components", 2, 1, 2, 4},
        {"too few values", 2, 2, 1, 3},
        {"too many values", 2, 2, 1, 5},
        {"colour counted as grey", 2, 2, 3, 4},
        {"above 128 million samples", 20000, 10000, 1, 4},
    };
    for (const auto& c : cases) {
        DICOMImage image = greyImage(c.width, c.height, std::vector<float>(c.count, 1));
        image.components = c.components;
        EXPECT_TRUE(image.rgba(kIdentity, false).empty()) << c.name;
        EXPECT_FALSE(image.presentedRGBA(kIdentity, false, false, false, 0)) << c.name;
    }
    DICOMImage empty = greyImage(1, 1, {});
    // A null buffer must be noticed before its size is read.
    empty.values = nullptr;
    EXPECT_TRUE(empty.rgba(kIdentity, false).empty());
}

TEST(DICOMImagePresented, FlipsAndQuarterTurns) {
    // Source, 3 × 2:  a b c
    //                 d e f
    const DICOMImage image = greyImage(3, 2, {'a', 'b', 'c', 'd', 'e', 'f'});
    struct Case {
        bool flipX, flipY;
        double rotation;
        int width, height;
        std::string rows;  // the output, row after row
    };
    // Positive angles turn clockwise, and whole turns drop out: 450 acts as 90 and -90 as 270.
    // Quarter turns swap width and height. Flips come before the turn: flipX gives cba/fed, and
    // turning that by 90 gives fc/eb/da. The other order would give adbecf.
    const Case cases[] = {
        {false, false, 0, 3, 2, "abcdef"},    {false, false, 360, 3, 2, "abcdef"}, {false, false, 90, 2, 3, "daebfc"},
        {false, false, 180, 3, 2, "fedcba"},  {false, false, 270, 2, 3, "cfbead"}, {false, false, -90, 2, 3, "cfbead"},
        {false, false, -270, 2, 3, "daebfc"}, {false, false, 450, 2, 3, "daebfc"}, {false, false, -360, 3, 2, "abcdef"},
        {true, false, 0, 3, 2, "cbafed"},     {false, true, 0, 3, 2, "defabc"},    {true, true, 0, 3, 2, "fedcba"},
        {true, false, 90, 2, 3, "fcebda"},    {false, true, 90, 2, 3, "adbecf"},
    };
    for (const auto& c : cases) {
        const auto presented = image.presentedRGBA(kIdentity, false, c.flipX, c.flipY, c.rotation);
        ASSERT_TRUE(presented) << c.rotation;
        EXPECT_EQ(presented->width, c.width) << c.rotation;
        EXPECT_EQ(presented->height, c.height) << c.rotation;
        std::string rows;
        for (int red : reds(presented->rgba)) rows += static_cast<char>(red);
        EXPECT_EQ(rows, c.rows) << "flipX " << c.flipX << " flipY " << c.flipY << " rotation " << c.rotation;
        EXPECT_TRUE(alphaOpaque(presented->rgba));
    }
    // Angles other than multiples of 90 are refused, not rounded to the nearest quarter turn; NaN
    // and infinity are refused too.
    for (double rotation : {45.0, 1.0, -30.0, 90.5, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(image.presentedRGBA(kIdentity, false, false, false, rotation)) << rotation;
}

TEST(DICOMImagePresented, HeadUpForRowsRunningToTheHead) {
    struct Case {
        const char* name;
        std::optional<DICOMGeometry> geometry;
        bool superiorAtBottom;
    };
    // The z part of the row vector decides, since z grows towards the head: 0.9 counts as towards
    // the head, 0.7071 does not. Without a geometry nothing is flipped.
    const Case cases[] = {
        {"no geometry", std::nullopt, false},
        {"sagittal, rows towards the head", rowsRunning({0, 0, 1}), true},
        {"rows mostly towards the head", rowsRunning({0.3, -0.3, 0.9}), true},
        {"rows towards the feet", rowsRunning({0, 0, -1}), false},
        {"rows half towards the head", rowsRunning({0, 0.7071, 0.7071}), false},
        {"axial", rowsRunning({0, 1, 0}), false},
    };
    // One column of two pixels, so a vertical flip shows as a swap of the two letters.
    DICOMImage image = greyImage(1, 2, {'a', 'b'});
    for (const auto& c : cases) {
        image.geometry = c.geometry;
        EXPECT_EQ(image.superiorAtBottom(), c.superiorAtBottom) << c.name;
        const auto shown = image.presentedRGBA(kIdentity, false, false, false, 0);
        // The user's flipY acts on top of the automatic one, so for an image already turned head
        // up the two cancel and the stored order returns.
        const auto flipped = image.presentedRGBA(kIdentity, false, false, true, 0);
        ASSERT_TRUE(shown && flipped) << c.name;
        const std::vector<int> upright{'a', 'b'}, turned{'b', 'a'};
        EXPECT_EQ(reds(shown->rgba), c.superiorAtBottom ? turned : upright) << c.name;
        EXPECT_EQ(reds(flipped->rgba), c.superiorAtBottom ? upright : turned) << c.name;
    }
}

TEST(DICOMImage, AutoWindow) {
    std::vector<float> ramp;
    for (int i = 0; i <= 255; ++i) ramp.push_back(static_cast<float>(i));
    struct Case {
        const char* name;
        std::vector<float> values;
        DICOMWindow expected;
    };
    // The expected windows fit a centre of (min + max + 1) / 2 and a width of max - min + 1, but
    // at least 2: samples 10 and 20 give 15.5 and 11, and the flat image gives 7.5 and 2. Without
    // a finite sample the result is {0, 1}.
    const std::vector<Case> cases = {
        {"ramp 0 … 255", ramp, {128, 256}},
        {"flat 7", {7, 7, 7}, {7.5, 2}},
        {"all NaN", {kNaN, kNaN}, {0, 1}},
        {"no values", {}, {0, 1}},
        {"non-finite values skipped", {kNaN, 20, std::numeric_limits<float>::infinity(), 10}, {15.5, 11}},
    };
    for (const auto& c : cases) {
        // The case without values has width 0, so autoWindow() must cope with an image that rgba()
        // would refuse.
        const DICOMImage image = greyImage(static_cast<int>(c.values.size()), 1, c.values);
        EXPECT_EQ(image.autoWindow(), c.expected) << c.name;
    }
}

}  // namespace varnholt
