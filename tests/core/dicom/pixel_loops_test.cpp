// The branch-free pixel loops against the plain serial loops they replace: the same bytes
// and the same float bits on every sample, on values that sit just beside the edges where
// one output level turns into the next, on samples that are not finite, and on lengths
// that leave a remainder after the samples handled together.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dicom/dicom_image.h"
#include "dicom/dicom_pixel_loops.h"

namespace varnholt {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kLargest = std::numeric_limits<float>::max();

std::vector<std::uint8_t> plainRamp(const std::vector<float>& samples, const DICOMLinearRamp& ramp, bool flip,
                                    MissingPixel missing = MissingPixel::black) {
    // Filling with 255 makes each pixel opaque in advance; only a missing sample in transparent
    // mode clears its alpha.
    std::vector<std::uint8_t> bytes(samples.size() * 4, 255);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::uint8_t* out = &bytes[i * 4];
        if (!std::isfinite(samples[i])) {
            out[0] = out[1] = out[2] = 0;
            if (missing == MissingPixel::transparent) out[3] = 0;
            continue;
        }
        const double n = ramp(samples[i]);
        // The clamp has to come before the cast, since a double far outside 0 to 255 has no
        // defined conversion to a byte. The cast drops the fraction: n = 0.5 gives 127.5 and so
        // 127, flipped or not.
        out[0] = out[1] = out[2] = static_cast<std::uint8_t>(std::clamp((flip ? 1 - n : n) * 255, 0.0, 255.0));
    }
    return bytes;
}

/// Values beside every level edge of `ramp` (three floats either side), beyond both ends,
/// and the samples that are not finite or extreme.
std::vector<float> edgeSamples(const DICOMLinearRamp& ramp) {
    std::vector<float> samples{0.0f,
                               -0.0f,
                               kLargest,
                               -kLargest,
                               std::numeric_limits<float>::denorm_min(),
                               kInfinity,
                               -kInfinity,
                               std::numeric_limits<float>::quiet_NaN()};
    // Levels -1 and 256 lie just outside the ramp, so clamping at both ends is covered.
    for (int level = -1; level <= 256; ++level) {
        // The sample at which a level begins. For {39.5, 399}, level 0 gives -160 and level 255
        // gives 239, which puts ramp.lower in the middle of the span.
        float edge = static_cast<float>(ramp.lower + ramp.span * (level / 255.0 - 0.5));
        // Three steps down and then seven samples up give three floats below the edge, the edge
        // itself and three above, where a small rounding difference would change the byte.
        for (int step = 0; step < 3; ++step) edge = std::nextafter(edge, -kInfinity);
        for (int step = 0; step < 7; ++step) {
            samples.push_back(edge);
            edge = std::nextafter(edge, kInfinity);
        }
    }
    return samples;
}

TEST(DICOMPixelLoops, RampGivesTheBytesOfTheSerialLoop) {
    const DICOMLinearRamp ramps[] = {{39.5, 399}, {-601, 1499}, {39.5, 0.5}, {2047, 4095}, {-1e6, 3e-3}, {0, 1e30}};
    for (const DICOMLinearRamp& ramp : ramps) {
        const std::vector<float> samples = edgeSamples(ramp);
        for (const bool flip : {false, true})
            for (const MissingPixel missing : {MissingPixel::black, MissingPixel::transparent})
                // Lengths that leave every remainder after the samples handled together.
                for (const std::size_t length : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                                 std::size_t{17}, samples.size()}) {
                    SCOPED_TRACE(testing::Message() << ramp.lower << " " << ramp.span << " flip " << flip << " missing "
                                                    << static_cast<int>(missing) << " length " << length);
                    // Taken from the end, so a length of 17 holds three samples of level 254 and
                    // seven each of 255 and 256. The infinities and NaN stand at the front and
                    // take part only at full length.
                    const std::vector<float> part(samples.end() - static_cast<std::ptrdiff_t>(length), samples.end());
                    // Expected alpha is 0 or 255, so a pixel that is not written keeps its 7 and
                    // fails.
                    std::vector<std::uint8_t> bytes(length * 4, 7);
                    rampToRGBA(part.data(), length, ramp, flip, bytes.data(), missing);
                    const std::vector<std::uint8_t> expected = plainRamp(part, ramp, flip, missing);
                    for (std::size_t i = 0; i < length; ++i)
                        ASSERT_TRUE(std::equal(&bytes[i * 4], &bytes[i * 4] + 4, &expected[i * 4]))
                            << "sample " << part[i] << " gives " << int(bytes[i * 4]) << ", " << int(bytes[i * 4 + 3])
                            << ", expected " << int(expected[i * 4]) << ", " << int(expected[i * 4 + 3]);
                }
    }
}

TEST(DICOMPixelLoops, PartsCoverEverySampleOnce) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{16384}, std::size_t{16385},
                                    std::size_t{512 * 512}, std::size_t{300 * 301}}) {
        // Atomic counters stay exact even if parts run at the same time.
        std::vector<std::atomic<int>> visits(count);
        inParts(count, [&](std::size_t first, std::size_t length) {
            for (std::size_t i = first; i < first + length; ++i) ++visits[i];
        });
        // Exactly one visit rules out gaps as well as overlaps. Reading the counters here needs
        // every part to have finished by the time inParts returns.
        EXPECT_TRUE(std::all_of(visits.begin(), visits.end(), [](const std::atomic<int>& v) { return v == 1; }))
            << count;
    }
}

TEST(DICOMPixelLoops, LargeImageInPartsGivesTheBytesOfTheSerialLoop) {
    // The ramp that belongs to the window used below: centre 40 less 0.5, width 400 less 1.
    const DICOMLinearRamp ramp{39.5, 399};
    const std::vector<float> edges = edgeSamples(ramp);
    DICOMImage image;
    image.width = 300;
    image.height = 301;
    std::vector<float> values(static_cast<std::size_t>(image.width * image.height));
    // edgeSamples gives 8 + 258 × 7 = 1814 values. A step of 7 shares no factor with 1814, so the
    // 90300 pixels go through all of them, in an order that mixes the levels.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = edges[(i * 7) % edges.size()];
    image.values = std::make_shared<const std::vector<float>>(values);
    for (const bool inverted : {false, true})
        EXPECT_EQ(image.rgba(DICOMWindow{40, 400}, inverted), plainRamp(values, ramp, inverted)) << inverted;
}

// One mapping under test, intercept + slope × stored. Both padding ends belong to the range, and
// without a range no finite sample is dropped.
struct Rescale {
    double slope;
    double intercept;
    std::optional<PaddingRange> padding;
};

/// The serial loop: NaN for dropped samples; nothing when a kept value overflows.
std::optional<std::vector<float>> plainRescale(const std::vector<float>& stored, const Rescale& c) {
    std::vector<float> values(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const float s = stored[i];
        // Padding is tested on the stored value, before the arithmetic, so a dropped sample cannot
        // cause an overflow. With slope 1e40 and padding from -1e9 to 1e9 the result is all NaN,
        // not a failure.
        if (!std::isfinite(s) || (c.padding && c.padding->lower <= s && s <= c.padding->upper)) {
            values[i] = std::numeric_limits<float>::quiet_NaN();
            continue;
        }
        // Computed in double and rounded to float once; float arithmetic would round at each step
        // and could end on other bits.
        const float real = static_cast<float>(c.intercept + c.slope * static_cast<double>(s));
        // One kept value past the float range voids the whole result: 1 × 1e40 exceeds the limit
        // of about 3.4e38 and becomes infinite.
        if (!std::isfinite(real)) return std::nullopt;
        values[i] = real;
    }
    return values;
}

TEST(DICOMPixelLoops, RescaleGivesTheValuesOfTheSerialLoop) {
    std::vector<float> stored{std::numeric_limits<float>::quiet_NaN(), kInfinity, -kInfinity, -0.0f, 0.0f, 1.0f};
    // These 65 values bring the whole list to 79, which leaves a remainder for groups of 4, 8 or
    // 16.
    for (int s = -2100; s <= 4200; s += 97) stored.push_back(static_cast<float>(s));
    // Padding ends and close neighbours, then a fraction and large values. 16777217 has no float
    // of its own and becomes 16777216.
    for (float s : {-2000.0f, -1999.0f, -1024.0f, 3071.0f, 3072.0f, 0.1f, 1.0e7f, 16777217.0f}) stored.push_back(s);
    const Rescale cases[] = {
        {1, 0, std::nullopt},
        {1, -1024, std::nullopt},
        {0.5, 0.1, std::nullopt},
        {-2.5, 3, std::nullopt},
        {1, -1024, PaddingRange{-2000, -2000}},
        {1, 0, PaddingRange{-2000, -1024}},
        {1e-3, 1e-7, PaddingRange{0, 0}},
        {1e40, 0, PaddingRange{-1e9, 1e9}},  // every kept value overflows, but all are padding
        {1e40, 0, std::nullopt},             // overflow
    };
    for (const Rescale& c : cases)
        for (const std::size_t length : {std::size_t{1}, std::size_t{3}, std::size_t{5}, stored.size()}) {
            SCOPED_TRACE(testing::Message() << c.slope << " " << c.intercept << " padding " << c.padding.has_value()
                                            << " length " << length);
            const std::vector<float> part(stored.end() - static_cast<std::ptrdiff_t>(length), stored.end());
            std::vector<float> values(length, 42);
            const bool kept = rescaleSamples(part.data(), length, c.slope, c.intercept, c.padding, values.data());
            const auto expected = plainRescale(part, c);
            ASSERT_EQ(kept, expected.has_value());
            if (!kept) continue;
            // Bits are compared because NaN does not equal itself and -0.0 equals 0.0 under ==.
            for (std::size_t i = 0; i < length; ++i)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(values[i]), std::bit_cast<std::uint32_t>((*expected)[i]))
                    << "stored " << part[i];
        }
}

// 16-bit words give what their floats give, bit for bit, across both whole ranges.
TEST(DICOMPixelLoops, RescaleOfWordsIsTheRescaleOfTheirFloats) {
    std::vector<std::uint16_t> unsignedWords;
    std::vector<std::int16_t> signedWords;
    // The counter is an int, as a 16-bit one would wrap before passing 0xFFFF and the loop would
    // not end. Steps of 7 stop at 65534, so the last word is added separately.
    for (int w = 0; w <= 0xFFFF; w += 7) unsignedWords.push_back(static_cast<std::uint16_t>(w));
    unsignedWords.push_back(0xFFFF);
    for (int w = -32768; w <= 32767; w += 7) signedWords.push_back(static_cast<std::int16_t>(w));
    signedWords.push_back(32767);
    const Rescale cases[] = {
        {1, 0, std::nullopt},
        {1, -1024, PaddingRange{-2000, -2000}},
        {0.5, 0.1, PaddingRange{0, 100}},
        {-2.5, 3, PaddingRange{-32768, -30000}},
        {1e-3, 1e-7, std::nullopt},
        {1e36, 0, std::nullopt},  // overflow
    };
    const auto check = [](const auto& words, const Rescale& c) {
        // Every 16-bit integer is exact in a float, so the conversion loses nothing and the float
        // overload can serve as the reference.
        const std::vector<float> floats(words.begin(), words.end());
        std::vector<float> fromWords(words.size(), 42), fromFloats(words.size(), 42);
        const bool keptWords =
            rescaleSamples(words.data(), words.size(), c.slope, c.intercept, c.padding, fromWords.data());
        const bool keptFloats =
            rescaleSamples(floats.data(), floats.size(), c.slope, c.intercept, c.padding, fromFloats.data());
        // Both overloads must agree on overflow before values are compared; at slope 1e36, words
        // from 341 up exceed the float range.
        ASSERT_EQ(keptWords, keptFloats);
        if (!keptFloats) return;
        for (std::size_t i = 0; i < words.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(fromWords[i]), std::bit_cast<std::uint32_t>(fromFloats[i]))
                << "word " << words[i];
    };
    for (const Rescale& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slope << " " << c.intercept << " padding " << c.padding.has_value());
        check(unsignedWords, c);
        check(signedWords, c);
    }
}

}  // namespace
}  // namespace varnholt

namespace varnholt {
namespace {

/// The serial loop on words: NaN for padding; nothing when a kept value overflows.
template <typename Word>
std::optional<std::vector<float>> plainWordRescale(const std::vector<Word>& stored, const Rescale& c) {
    return plainRescale(std::vector<float>(stored.begin(), stored.end()), c);
}

// Words are rescaled eight or sixteen at a time: every length up to two groups and a
// remainder, a padded word and a word that alone overflows at every position, so a lane
// that is mixed up, dropped or flagged wrongly shows.
TEST(DICOMPixelLoops, RescaleOfWordsHoldsInEveryLaneAndRemainder) {
    struct Case {
        const char* name;
        Rescale rescale;
        // Wide enough for both word types, then cast to each: 65535 becomes -1 as a signed word,
        // and -7 becomes 65529 as an unsigned one.
        std::int32_t special;  // the word put at each position in turn
    };
    // At slope 1e34, 65535 gives about 6.6e38 and overflows, while the same bits as a signed word
    // give -1e34 and are kept. In the rounded sum, 16777216 + 32767 = 16809983 is odd and above
    // 2^24, so it becomes the float 16809984. With padding ends 5 and 3 no word is padding, so 4
    // is kept.
    const Case cases[] = {
        {"padded word", {1, -1024, PaddingRange{-7, -7}}, -7},
        {"padded range", {0.5, 0.1, PaddingRange{3, 9}}, 5},
        {"word that overflows", {1e35, 0, std::nullopt}, 30000},
        {"overflow in padding", {1e35, 0, PaddingRange{30000, 32767}}, 30000},
        {"largest word", {-2.5, 3, std::nullopt}, 32767},
        {"overflow at the top of the words only", {1e34, 0, std::nullopt}, 65535},
        {"overflow at the bottom of the words only", {-1e34, -3e38, std::nullopt}, 65535},
        // Slope 1 and a whole intercept, summed as integers where that gives the same floats.
        {"whole intercept", {1, -1024, std::nullopt}, -32768},
        {"sum rounded to float", {1, 16777216, std::nullopt}, 32767},
        {"intercept past 32-bit sums", {1, 4.0e9, std::nullopt}, 1},
        {"half intercept", {1, 0.5, std::nullopt}, 1},
        {"padding ends between whole numbers", {1, 0, PaddingRange{-7.5, 2.5}}, -8},
        {"padding past every word", {1, 0, PaddingRange{-1e12, 1e12}}, 30000},
        {"padding ends the wrong way round", {1, 0, PaddingRange{5, 3}}, 4},
    };
    // 41 is 2 × 16 + 9, so the longest run leaves a group of eight and a single word. All lengths
    // and positions make 861 pairs per case.
    for (const Case& c : cases)
        for (std::size_t length = 1; length <= 41; ++length)  // two groups of sixteen and a remainder
            for (std::size_t at = 0; at < length; ++at) {
                SCOPED_TRACE(testing::Message() << c.name << " length " << length << " at " << at);
                std::vector<std::int16_t> signedWords(length);
                std::vector<std::uint16_t> unsignedWords(length);
                for (std::size_t i = 0; i < length; ++i) {
                    // Neighbours differ, cycling through -1, 0, 1 here and 0, 1, 2 below, so
                    // swapped lanes change the output. None of these words overflows in the cases
                    // above, which leaves that to the special word.
                    signedWords[i] = static_cast<std::int16_t>(static_cast<int>(i % 3) - 1);
                    unsignedWords[i] = static_cast<std::uint16_t>(i % 3);
                }
                signedWords[at] = static_cast<std::int16_t>(c.special);
                unsignedWords[at] = static_cast<std::uint16_t>(c.special);
                const auto check = [&](const auto& words) {
                    std::vector<float> values(length, 42);
                    const bool kept = rescaleSamples(words.data(), length, c.rescale.slope, c.rescale.intercept,
                                                     c.rescale.padding, values.data());
                    const auto expected = plainWordRescale(words, c.rescale);
                    ASSERT_EQ(kept, expected.has_value());
                    if (!kept) return;
                    for (std::size_t i = 0; i < length; ++i)
                        ASSERT_EQ(std::bit_cast<std::uint32_t>(values[i]), std::bit_cast<std::uint32_t>((*expected)[i]))
                            << "word " << words[i] << " at " << i;
                };
                check(signedWords);
                check(unsignedWords);
            }
}

}  // namespace
}  // namespace varnholt
