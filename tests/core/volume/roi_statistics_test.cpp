/*
 * Checks the region statistics, distances and angles of DICOMROIStatistics on small images built
 * in memory. Regions are given by two corners in pixel coordinates, column first, with pixel
 * centres at whole numbers; the spacings enter into area, distance and angle. Most expected
 * statistics come from twoPass, a plain reference computation run over the values that should lie
 * inside the region, so a case states which pixels are covered and not the numbers derived from
 * them. Unusable input to measure or angle is expected to give an empty optional, not an
 * exception.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "volume/dicom_roi_statistics.h"

namespace varnholt {

namespace {

using Point = DICOMROIStatistics::Point;

// The values move into a shared, constant buffer, so copies of the image share their pixels. The
// number of values is not checked against width × height; components keeps its default.
DICOMImage imageOf(int width, int height, std::vector<float> values, double columnSpacing = 1, double rowSpacing = 1) {
    DICOMImage image;
    image.width = width;
    image.height = height;
    image.values = std::make_shared<const std::vector<float>>(std::move(values));
    image.columnSpacing = columnSpacing;
    image.rowSpacing = rowSpacing;
    return image;
}

/// A width × height image whose pixel values are their own indices.
DICOMImage numberedImage(int width, int height) {
    // Both factors are widened before multiplying, so the product is formed in size_t and not in
    // int.
    std::vector<float> values(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    return imageOf(width, height, std::move(values));
}

/// Mean and population deviation in two passes over long doubles, the finite values only.
struct TwoPass {
    // Counts finite values only, as does everything else in the result.
    int64_t count = 0;
    double mean = 0, standardDeviation = 0, minimum = 0, maximum = 0;
};

// The reference for the tests: the first pass finds the mean, the second sums the squared
// distances from it. At least one finite value is required, since with none the divisions become 0
// / 0 and the extremes stay infinite.
TwoPass twoPass(const std::vector<float>& values) {
    long double sum = 0;
    TwoPass result;
    // Starting from opposite infinities lets the first finite value replace both extremes.
    result.minimum = std::numeric_limits<double>::infinity();
    result.maximum = -result.minimum;
    for (float v : values) {
        if (!std::isfinite(v)) continue;
        ++result.count;
        sum += v;
        result.minimum = std::min<double>(result.minimum, v);
        result.maximum = std::max<double>(result.maximum, v);
    }
    const long double mean = sum / result.count;
    long double squares = 0;
    for (float v : values)
        if (std::isfinite(v)) squares += (v - mean) * (v - mean);
    result.mean = static_cast<double>(mean);
    result.standardDeviation = static_cast<double>(std::sqrt(squares / result.count));
    return result;
}

}  // namespace

TEST(DICOMROIStatistics, RegionCoversPixelsBetweenTheCorners) {
    const DICOMImage image = numberedImage(4, 3);  // row r, column k holds 4r + k
    struct Case {
        const char* name;
        double x0, y0, x1, y1;
        bool ellipse;
        std::vector<float> pixels;  // the values expected inside
    };
    // Edges are inclusive: a corner exactly on a pixel centre takes that pixel in. From 0.5 to 2.5
    // and 0.5 to 1.5 lie columns 1 and 2 of row 1, holding 4 + 1 = 5 and 6. Corners of ±1e300 do
    // not fit an integer, so they must be limited to the image before becoming indices. A
    // rectangle of zero width still covers a column, while an ellipse without width or height
    // covers nothing.
    const std::vector<Case> cases = {
        {"between pixel centres", 0.5, 0.5, 2.5, 1.5, false, {5, 6}},
        {"corners swapped", 2.5, 1.5, 0.5, 0.5, false, {5, 6}},
        {"on pixel centres", 1, 0, 2, 1, false, {1, 2, 5, 6}},
        {"single pixel", 3, 2, 3, 2, false, {11}},
        {"a column of a flat rectangle", 1, 0, 1, 2, false, {1, 5, 9}},
        {"over the top-left border", -3, -3, 1, 0, false, {0, 1}},
        {"over the bottom-right border", 2.2, 0.9, 40, 40, false, {7, 11}},
        {"whole image and more", -1e300, -1e300, 1e300, 1e300, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"left of the image", -5, 0, -0.1, 2, false, {}},
        {"below the image", 0, 2.1, 3, 9, false, {}},
        {"between two pixel centres", 0.2, 0.2, 0.8, 0.8, false, {}},
        // Centre (1.5, 1), semi-axes 1.5 and 1: rows 0 and 2 touch it between pixels.
        {"ellipse", 0, 0, 3, 2, true, {4, 5, 6, 7}},
        {"ellipse over the border", -1, -1, 1, 1, true, {0, 1, 4}},
        {"ellipse with a zero width", 1, 0, 1, 2, true, {}},
        {"ellipse with a zero height", 0, 1, 3, 1, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto statistics = DICOMROIStatistics::measure(image, c.x0, c.y0, c.x1, c.y1, c.ellipse);
        // A region without pixels is expected to give no result at all, not a result with count 0.
        ASSERT_EQ(statistics.has_value(), !c.pixels.empty());
        // The empty cases end here, before twoPass, which cannot take an empty list.
        if (!statistics) continue;
        const TwoPass expected = twoPass(c.pixels);
        EXPECT_EQ(statistics->count, expected.count);
        EXPECT_EQ(statistics->minimum, expected.minimum);
        EXPECT_EQ(statistics->maximum, expected.maximum);
        // The count and extremes are small whole numbers and compared exactly; the mean may differ
        // by a few units in the last place because the two sides add in a different way.
        EXPECT_DOUBLE_EQ(statistics->mean, expected.mean);
    }
}

TEST(DICOMROIStatistics, UnusableImagesAndCornersGiveNothing) {
    const DICOMImage good = numberedImage(3, 2);
    // Each bad image is a copy of the good one with one property changed, so a refusal can be
    // traced to that property.
    DICOMImage colour = good;
    colour.components = 3;
    DICOMImage short_ = good;
    // Five values for six pixels. The pointer is replaced, since the old buffer is constant and
    // shared with the other copies.
    short_.values = std::make_shared<const std::vector<float>>(5, 1.0f);
    DICOMImage noValues = good;
    noValues.values.reset();
    // The value count matches here, 0 for 0 × 2 pixels, so the refusal cannot come from a short
    // buffer.
    DICOMImage empty = imageOf(0, 2, {});
    DICOMImage zeroSpacing = good;
    zeroSpacing.columnSpacing = 0;
    DICOMImage negativeSpacing = good;
    negativeSpacing.rowSpacing = -1;
    DICOMImage nanSpacing = good;
    nanSpacing.rowSpacing = NAN;
    DICOMImage infiniteSpacing = good;
    infiniteSpacing.columnSpacing = INFINITY;
    struct Case {
        const char* name;
        // Only a reference, so the images above must outlive the list of cases.
        const DICOMImage& image;
        double x0, y0, x1, y1;
    };
    const std::vector<Case> cases = {
        {"colour", colour, 0, 0, 2, 1},
        {"fewer values than pixels", short_, 0, 0, 2, 1},
        {"no values", noValues, 0, 0, 2, 1},
        {"no pixels", empty, 0, 0, 2, 1},
        {"zero spacing", zeroSpacing, 0, 0, 2, 1},
        {"negative spacing", negativeSpacing, 0, 0, 2, 1},
        {"NaN spacing", nanSpacing, 0, 0, 2, 1},
        {"infinite spacing", infiniteSpacing, 0, 0, 2, 1},
        {"NaN corner", good, 0, NAN, 2, 1},
        {"infinite corner", good, 0, 0, INFINITY, 1},
    };
    // The control: the unchanged image with the same corners does give a result. Without it the
    // refusals below could have an unrelated cause.
    ASSERT_TRUE(DICOMROIStatistics::measure(good, 0, 0, 2, 1, false));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DICOMROIStatistics::measure(c.image, c.x0, c.y0, c.x1, c.y1, false));
        EXPECT_FALSE(DICOMROIStatistics::measure(c.image, c.x0, c.y0, c.x1, c.y1, true));
    }
}

TEST(DICOMROIStatistics, PopulationFormAndArea) {
    // The squared distances from 2.5 add up to 2.25 + 0.25 + 0.25 + 2.25 = 5. Dividing by the
    // count gives 1.25; the sample form would divide by 3 and give about 1.67.
    const auto four = DICOMROIStatistics::measure(imageOf(2, 2, {1, 2, 3, 4}), 0, 0, 1, 1, false);
    ASSERT_TRUE(four);
    EXPECT_EQ(four->count, 4);
    EXPECT_EQ(four->mean, 2.5);
    EXPECT_DOUBLE_EQ(four->standardDeviation, std::sqrt(1.25));
    EXPECT_EQ(four->minimum, 1);
    EXPECT_EQ(four->maximum, 4);
    EXPECT_EQ(four->area, 4);

    // One pixel measures 0.5 mm × 2 mm = 1 mm², so six pixels make 6.
    const DICOMImage calibrated = imageOf(3, 2, {7, 7, 7, 7, 7, 7}, 0.5, 2);
    const auto whole = DICOMROIStatistics::measure(calibrated, 0, 0, 2, 1, false);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->area, 6);
    EXPECT_EQ(whole->standardDeviation, 0);
}

TEST(DICOMROIStatistics, NonFiniteValuesAreSkipped) {
    const float nan = NAN, inf = INFINITY;
    EXPECT_FALSE(DICOMROIStatistics::measure(imageOf(2, 2, {nan, nan, nan, nan}), 0, 0, 1, 1, false));
    EXPECT_FALSE(DICOMROIStatistics::measure(imageOf(2, 2, {nan, -inf, inf, nan}), 0, 0, 1, 1, true));
    // The finite values sit outside the region.
    EXPECT_FALSE(DICOMROIStatistics::measure(imageOf(3, 1, {nan, nan, 5}), 0, 0, 1, 0, false));

    // The finite values are 2, 4 and 6, with mean 4 and squared distances 4 + 0 + 4 = 8.
    const auto mixed = DICOMROIStatistics::measure(imageOf(3, 2, {nan, 2, inf, 4, nan, 6}, 0.5, 2), 0, 0, 2, 1, false);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->count, 3);
    EXPECT_EQ(mixed->mean, 4);
    EXPECT_EQ(mixed->minimum, 2);
    EXPECT_EQ(mixed->maximum, 6);
    // Skipped pixels do not count towards the area: three finite pixels of 1 mm² give 3, although
    // the region covers six.
    EXPECT_EQ(mixed->area, 3);
    EXPECT_DOUBLE_EQ(mixed->standardDeviation, std::sqrt(8.0 / 3));
}

// Values far from zero with a small spread, and NaNs among them: the running update
// must agree with a two-pass computation where the sum-of-squares shortcut would not.
TEST(DICOMROIStatistics, RunningUpdateMatchesTwoPassOnAwkwardData) {
    struct Case {
        const char* name;
        double offset;  // every value is offset + step × (0 … 63); all exact in float
        double step;
        int nanEvery;  // one value in this many is NaN
    };
    // Above 2^24 neighbouring floats are 2 apart, so the offset 3e7 needs a step of 2, while 1.6e7
    // lies below that limit and can use 1. Step 0 makes all finite values equal, so the deviation
    // has to vanish.
    const std::vector<Case> cases = {
        {"large positive offset", 3e7, 2, 7},
        {"large negative offset", -1.6e7, 1, 5},
        {"tiny spread near one", 1, 1.0 / 1024, 3},
        {"huge magnitudes", 1e30, 1e24, 11},
        {"constant", 123456.75, 0, 4},
    };
    // The standard fixes the output of mt19937 for a given seed, so the data is the same on each
    // run. Plain remainders are used below because the results of the library's distributions may
    // differ between implementations.
    std::mt19937 random(20240611);
    const int width = 61, height = 47;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> values(width * height);
        // The first draw decides whether the value is NaN; only otherwise does a second draw
        // choose one of 64 steps. Changing nanEvery therefore changes the numbers that follow as
        // well.
        for (float& value : values)
            value = random() % static_cast<unsigned>(c.nanEvery) == 0
                        ? NAN
                        : static_cast<float>(c.offset + c.step * static_cast<double>(random() % 64));
        const DICOMImage image = imageOf(width, height, values);

        // A region cut by the border, so the expected values are those of rows 5…46 and columns 0…40.
        std::vector<float> inside;
        for (int row = 5; row < height; ++row)
            for (int column = 0; column <= 40; ++column) inside.push_back(values[row * width + column]);

        // Each measurement is paired with the values it should cover: first the whole image, then
        // the cut region, whose corners are given right to left and reach past the left and bottom
        // borders.
        for (const auto& [statistics, region] :
             {std::pair{DICOMROIStatistics::measure(image, 0, 0, width - 1, height - 1, false), values},
              std::pair{DICOMROIStatistics::measure(image, 40.5, 4.5, -3, 99, false), inside}}) {
            ASSERT_TRUE(statistics);
            const TwoPass expected = twoPass(region);
            EXPECT_EQ(statistics->count, expected.count);
            // Both spacings are 1 here, so the area equals the number of finite pixels.
            EXPECT_EQ(statistics->area, static_cast<double>(expected.count));
            EXPECT_EQ(statistics->minimum, expected.minimum);
            EXPECT_EQ(statistics->maximum, expected.maximum);
            // Slightly more than the widest possible spread of 63 steps. The tiny lower bound
            // keeps the tolerance above zero for the constant case.
            const double spread = std::max(std::abs(c.step) * 64, 1e-300);
            // The mean is as large as the offset, so its rounding error grows with it: for 3e7
            // about 3e-6 is allowed.
            EXPECT_NEAR(statistics->mean, expected.mean, std::abs(c.offset) * 1e-13 + spread * 1e-12);
            // This tolerance ignores the offset on purpose. For 3e7 it is 1.28e-7, while a single
            // square is near 9e14, where neighbouring doubles are already 0.125 apart. Subtracting
            // sums of such squares could not stay within it.
            EXPECT_NEAR(statistics->standardDeviation, expected.standardDeviation, spread * 1e-9);
        }
    }
}

TEST(DICOMROIStatistics, DistanceUsesBothSpacings) {
    EXPECT_EQ(DICOMROIStatistics::distance(numberedImage(2, 2), {0, 0}, {3, 4}), 5);
    const DICOMImage anisotropic = imageOf(1, 1, {0}, 0.5, 2);
    EXPECT_EQ(DICOMROIStatistics::distance(anisotropic, {6, 0}, {0, 2}), 5);  // 3 mm across, 4 mm down
    EXPECT_EQ(DICOMROIStatistics::distance(anisotropic, {1, 1}, {1, 1}), 0);
    // Distance returns a plain number, so a bad coordinate shows up as NaN or infinity in the
    // result, unlike angle, which answers with an empty optional.
    EXPECT_TRUE(std::isnan(DICOMROIStatistics::distance(anisotropic, {NAN, 0}, {1, 1})));
    EXPECT_TRUE(std::isinf(DICOMROIStatistics::distance(anisotropic, {INFINITY, 0}, {1, 1})));
}

TEST(DICOMROIStatistics, AngleAtTheVertex) {
    const DICOMImage square = numberedImage(2, 2);
    // With unequal spacings the angle must be taken in millimetres and not in pixels.
    const DICOMImage tall = imageOf(1, 1, {0}, 1, 2);  // rows 2 mm apart
    struct Case {
        const char* name;
        const DICOMImage& image;
        Point a, vertex, b;
        std::optional<double> degrees;
    };
    // In the stretched case the leg (1, 1) in pixels is (1, 2) in mm, so its angle to the row is
    // atan(2), about 63.4°, where pixels alone would give 45°. A leg of length 0 has no direction,
    // so no angle is expected.
    const std::vector<Case> cases = {
        {"right angle", square, {1, 0}, {0, 0}, {0, 1}, 90},
        {"right angle away from the origin", square, {6, 5}, {5, 5}, {5, 9}, 90},
        {"same direction", square, {3, 0}, {0, 0}, {1, 0}, 0},
        {"straight", square, {-1, 3}, {0, 3}, {4, 3}, 180},
        {"half right angle", square, {1, 0}, {0, 0}, {1, 1}, 45},
        {"half right angle stretched by the rows", tall, {2, 4}, {1, 3}, {2, 3}, std::atan(2.0) * 180 / M_PI},
        {"a leg of length 0", square, {0, 0}, {0, 0}, {0, 1}, std::nullopt},
        {"both legs of length 0", square, {2, 2}, {2, 2}, {2, 2}, std::nullopt},
        {"NaN point", square, {NAN, 0}, {0, 0}, {0, 1}, std::nullopt},
        {"infinite point", square, {INFINITY, 0}, {0, 0}, {0, 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto degrees = DICOMROIStatistics::angle(c.image, c.a, c.vertex, c.b);
        // Fatal, so that below both optionals are either set or empty and c.degrees can be
        // dereferenced once degrees is known to hold a value.
        ASSERT_EQ(degrees.has_value(), c.degrees.has_value());
        if (degrees) {
            EXPECT_NEAR(*degrees, *c.degrees, 1e-12);
        }
    }
}

}  // namespace varnholt
