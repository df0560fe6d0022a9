/*
 * Checks how decoded samples become an image: choosing the frame, rescaling, turning padding into
 * NaN, and reading spacing, window, units and geometry from the tags. No file is involved:
 * decoded() builds a DICOMDecoded in memory and DICOMDecoded::image(frame) does the work under
 * test. For grey samples the stored value is first compared with the padding, then multiplied by
 * the slope and moved by the intercept; colour samples pass unchanged. Refusals arrive as
 * DICOMError, which failureOf turns into text for the table of failures.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_error.h"
#include "memory_documents.h"

namespace varnholt {

namespace {

// Marks a pixel without a value. NaN is not equal to itself, so results that may hold it are
// compared through sameValues.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// Decoded samples of one row of samples.size() / (frames × components) pixels.
DICOMDecoded decoded(DICOMTags tags, std::vector<float> samples, int components = 1, int frames = 1,
                     std::vector<DICOMTags> frameTags = {}) {
    // Both counts must be at least 1. Six samples in 2 frames of 3 components make one column. A
    // remainder is dropped by the division.
    const size_t columns = samples.size() / static_cast<size_t>(frames * components);
    // try_emplace keeps a size the test gave itself, which is how a case can declare more pixels
    // than it has samples.
    tags.try_emplace("00280010", "1");
    tags.try_emplace("00280011", std::to_string(columns));
    // Single-frame cases go without the attribute, so they also cover its absence.
    if (frames != 1) tags.try_emplace("00280008", std::to_string(frames));
    // The samples are moved away here, so the column count has to be taken from them earlier. The
    // 4095 is the colour maximum that the colour test expects back.
    return DICOMDecoded{*memoryDocument("file:///d", std::move(tags), std::move(frameTags)), components,
                        std::make_shared<const std::vector<float>>(std::move(samples)), 4095, nullptr};
}

/// Values equal element by element, NaN matching NaN.
::testing::AssertionResult sameValues(const std::vector<float>& actual, const std::vector<float>& expected) {
    // Sizes are compared first, so the loop cannot run past the shorter list. It stops at the
    // first difference.
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i)
        same = (std::isnan(actual[i]) && std::isnan(expected[i])) || actual[i] == expected[i];
    if (same) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "values:";
    // Lists the actual values in full, as the test macro would otherwise print just a boolean.
    for (float v : actual) failure << " " << v;
    return failure;
}

// Gives the message of a DICOMError, or a text that no expected message equals, so a missing
// failure shows up as a mismatch. Other exception types are not caught and fail the test.
std::string failureOf(const DICOMDecoded& decoded, int frame) {
    try {
        decoded.image(frame);
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "no failure";
}

}  // namespace

TEST(DICOMDecodedImage, RescaleAndPadding) {
    struct Case {
        const char* name;
        DICOMTags tags;
        std::vector<float> samples;
        std::vector<float> expected;
    };
    // Padding is held as a 16-bit number: with signed pixels 63536 means 63536 − 65536 = −2000,
    // and a sample of 63536 is then ordinary. The two limits may come in either order and both
    // ends count, so 100 and 50 pad 50 to 100. The signed pair 63536 and 63546 pads −2000 to
    // −1990. An unusable limit leaves the single padding value in force. In the last row, stored 0
    // becomes 5 and stays, while stored 5 is padding, because the comparison comes before the
    // rescale.
    const std::vector<Case> cases = {
        {"CT rescale", {{"00281053", "1"}, {"00281052", "-1024"}}, {1024, 0}, {0, -1024}},
        {"absent slope and intercept", {}, {5, -3}, {5, -3}},
        {"slope and intercept", {{"00281053", "2.5"}, {"00281052", "10"}}, {2}, {15}},
        {"result rounded to single precision", {{"00281052", "0.1"}}, {0}, {0.1f}},
        {"non-finite samples are NaN", {}, {kNaN, std::numeric_limits<float>::infinity(), 1}, {kNaN, kNaN, 1}},
        {"padding 63536 signed is −2000",
         {{"00280120", "63536"}, {"00280103", "1"}},
         {-2000, 63536, 5},
         {kNaN, 63536, 5}},
        {"padding 63536 unsigned", {{"00280120", "63536"}, {"00280103", "0"}}, {-2000, 63536}, {-2000, kNaN}},
        {"range limit below the padding value",
         {{"00280120", "100"}, {"00280121", "50"}},
         {49, 50, 75, 100, 101},
         {49, kNaN, kNaN, kNaN, 101}},
        {"signed range",
         {{"00280120", "63536"}, {"00280121", "63546"}, {"00280103", "1"}},
         {-2001, -1995, -1990, -1989},
         {-2001, kNaN, kNaN, -1989}},
        {"unusable range limit", {{"00280120", "100"}, {"00280121", "x"}}, {99, 100, 101}, {99, kNaN, 101}},
        {"padding above 65535 ignored", {{"00280120", "70000"}}, {70000}, {70000}},
        {"padding below −32768 ignored", {{"00280120", "-40000"}}, {-40000}, {-40000}},
        {"padding not an integer ignored", {{"00280120", "5.0"}}, {5}, {5}},
        {"padding compares the stored value", {{"00280120", "5"}, {"00281052", "5"}}, {0, 5}, {5, kNaN}},
    };
    for (const auto& c : cases) {
        // The decoded source is gone at the end of this statement, so the image has to keep its
        // values alive by itself.
        const DICOMImage image = decoded(c.tags, c.samples).image(0);
        ASSERT_TRUE(image.values) << c.name;
        EXPECT_TRUE(sameValues(*image.values, c.expected)) << c.name;
    }
}

TEST(DICOMDecodedImage, ColourSamplesPassUnchanged) {
    // Two pixels of three components. The padding value 10 occurs among the samples and must not
    // become NaN, nor become 10 × 2 + 7 = 27.
    const DICOMImage image =
        decoded({{"00281053", "2"}, {"00281052", "7"}, {"00280120", "10"}}, {10, 20, 4095, 0, 10, 3}, 3).image(0);
    EXPECT_EQ(image.components, 3);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.colorMaximum, 4095);
    EXPECT_TRUE(sameValues(*image.values, {10, 20, 4095, 0, 10, 3}));
}

TEST(DICOMDecodedImage, Failures) {
    const std::string rescale = "Некорректное DICOM-масштабирование интенсивности";
    const std::string range = "Значение интенсивности DICOM вне числового диапазона";
    const std::string missing = "Кадр отсутствует";
    const std::string shortData = "Недостаточно данных для кадра DICOM";
    // Holds a whole DICOMDecoded, not just tags, so that a row can break fields which decoded()
    // fills in consistently.
    struct Case {
        const char* name;
        DICOMDecoded decoded;
        int frame;
        std::string expected;
    };
    // Four pixels are declared for three samples.
    DICOMDecoded twoByTwo = decoded({{"00280010", "2"}, {"00280011", "2"}}, {1, 2, 3});
    DICOMDecoded noSamples = decoded({}, {1, 2});
    noSamples.samples = nullptr;
    DICOMDecoded twoComponents = decoded({}, {1, 2, 3, 4});
    // Four columns of two components would also be short of data, yet the expected message is the
    // one for a missing frame: the component count is judged first.
    twoComponents.components = 2;
    // An absent slope or intercept has a default, but one that is present must be a single finite
    // number. Colour images are held to this too, although they are not rescaled. The range rows
    // fit a double but not a float: 10 × 1e38 = 1e39, above about 3.4e38. In "second frame short",
    // frame 1 needs the third and fourth samples and just the third exists.
    const std::vector<Case> cases = {
        {"slope 0", decoded({{"00281053", "0"}}, {1}), 0, rescale},
        {"empty slope", decoded({{"00281053", ""}}, {1}), 0, rescale},
        {"multi-valued slope", decoded({{"00281053", "1\\2"}}, {1}), 0, rescale},
        {"unreadable slope", decoded({{"00281053", "one"}}, {1}), 0, rescale},
        {"infinite slope", decoded({{"00281053", "1e999"}}, {1}), 0, rescale},
        {"empty intercept", decoded({{"00281052", ""}}, {1}), 0, rescale},
        {"multi-valued intercept", decoded({{"00281052", "0\\1"}}, {1}), 0, rescale},
        {"colour with slope 0", decoded({{"00281053", "0"}}, {1, 2, 3}, 3), 0, rescale},
        {"overflow above float", decoded({{"00281053", "1e38"}}, {10}), 0, range},
        {"overflow below float", decoded({{"00281052", "-1e300"}}, {0}), 0, range},
        {"negative frame", decoded({}, {1}), -1, missing},
        {"frame past the end", decoded({}, {1, 2}, 1, 2), 2, missing},
        {"not an image", decoded({{"00280010", "0"}}, {1}), 0, missing},
        {"two components", twoComponents, 0, missing},
        {"short frame", twoByTwo, 0, shortData},
        {"second frame short", decoded({{"00280011", "2"}}, {1, 2, 3}, 1, 2), 1, shortData},
        {"no samples", noSamples, 0, shortData},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.decoded, c.frame), c.expected) << c.name;
}

TEST(DICOMDecodedImage, FrameAttributesWin) {
    // Frame 0 overrides the intercept alone and takes its window from the document. Frame 1
    // overrides all three attributes, so its samples 3 and 4 become −97 and −96.
    const DICOMDecoded source =
        decoded({{"00281052", "0"}, {"00281050", "1"}, {"00281051", "10"}}, {1, 2, 3, 4}, 1, 2,
                {{{"00281052", "100"}}, {{"00281052", "-100"}, {"00281050", "7"}, {"00281051", "20"}}});
    const DICOMImage first = source.image(0);
    const DICOMImage second = source.image(1);
    EXPECT_TRUE(sameValues(*first.values, {101, 102}));
    EXPECT_TRUE(sameValues(*second.values, {-97, -96}));
    EXPECT_EQ(first.defaultWindow, (DICOMWindow{1, 10}));
    EXPECT_EQ(second.defaultWindow, (DICOMWindow{7, 20}));
}

TEST(DICOMDecodedImage, SpacingTable) {
    // A null spacing stands for an absent attribute. Uncalibrated rows expect 1 and 1 as neutral
    // spacing.
    struct Case {
        const char* spacing;
        bool calibrated;
        double rowSpacing, columnSpacing;
    };
    // The first number is the distance between rows, the second between columns. There must be
    // exactly two, above 0 and below 1000; one bad number discards both, as "0\\1" shows.
    const Case cases[] = {
        {"0.5\\0.7", true, 0.5, 0.7}, {"999.9\\0.001", true, 999.9, 0.001},
        {"0\\1", false, 1, 1},        {"1\\1000", false, 1, 1},
        {"0.5", false, 1, 1},         {"0.5\\0.7\\0.9", false, 1, 1},
        {"-1\\1", false, 1, 1},       {nullptr, false, 1, 1},
    };
    for (const auto& c : cases) {
        DICOMTags tags;
        if (c.spacing) tags["00280030"] = c.spacing;
        const DICOMImage image = decoded(tags, {1}).image(0);
        // A null pointer must not be streamed into the failure message.
        const char* name = c.spacing ? c.spacing : "absent";
        EXPECT_EQ(image.calibrated, c.calibrated) << name;
        EXPECT_EQ(image.rowSpacing, c.rowSpacing) << name;
        EXPECT_EQ(image.columnSpacing, c.columnSpacing) << name;
    }
}

TEST(DICOMDecodedImage, DescribesTheFrame) {
    const DICOMImage ct =
        decoded(withTags(axialTags(12),
                         {{"00281054", "HU"}, {"00280004", "MONOCHROME2"}, {"00281050", "40"}, {"00281051", "400"}}),
                {1, 2, 3, 4, 5, 6})
            .image(0);
    EXPECT_EQ(ct.width, 6);
    EXPECT_EQ(ct.height, 1);
    EXPECT_EQ(ct.units, "HU");
    EXPECT_FALSE(ct.monochrome1);
    EXPECT_EQ(ct.defaultWindow, (DICOMWindow{40, 400}));
    ASSERT_TRUE(ct.geometry);
    // The 12 passed to axialTags comes back as the z of the origin.
    EXPECT_EQ(ct.geometry->origin, DICOMVector(0, 0, 12));

    // "OD" is a unit the image does not show: it gets the same general label as a file that names
    // no unit.
    const DICOMImage plain = decoded({{"00281054", "OD"}, {"00280004", "MONOCHROME1"}}, {1}).image(0);
    EXPECT_EQ(plain.units, "усл. ед.");
    EXPECT_TRUE(plain.monochrome1);
    EXPECT_FALSE(plain.defaultWindow);
    EXPECT_FALSE(plain.geometry);
    EXPECT_EQ(decoded({}, {1}).image(0).units, "усл. ед.");
    // The comparison is exact, so a trailing space is not forgiven at this point.
    EXPECT_FALSE(decoded({{"00280004", "MONOCHROME1 "}}, {1}).image(0).monochrome1);
}

TEST(DICOMDecodedImage, CutsTheRequestedFrame) {
    // A frame starts at frame × pixels × components. Frame 2 of two columns starts at index 4, the
    // value 5; the colour frame 1 below starts at index 3, the value 4.
    const DICOMDecoded grey = decoded({{"00280011", "2"}}, {1, 2, 3, 4, 5, 6}, 1, 3);
    EXPECT_TRUE(sameValues(*grey.image(2).values, {5, 6}));
    const DICOMDecoded colour = decoded({}, {1, 2, 3, 4, 5, 6}, 3, 2);
    EXPECT_TRUE(sameValues(*colour.image(1).values, {4, 5, 6}));
}

}  // namespace varnholt
