// The bit stream of an entropy-coded segment on small hand-made segments: a segment of n
// bytes holds 8 * n + finalBits bits, whatever its length.
#include "lzfse/backward_bits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace varnholt {

namespace {

struct SegmentCase {
    const char* name;
    std::vector<std::uint8_t> segment;
    int finalBits;
    bool refused;                                      // when the segment is opened
    std::vector<std::pair<int, std::uint32_t>> reads;  // bit count, value; then every bit is read
};

void PrintTo(const SegmentCase& c, std::ostream* out) { *out << c.name; }

const SegmentCase kSegments[] = {
    {"EmptyHoldsNoBits", {}, 0, false, {{0, 0}}},
    {"EmptyCannotEndInAPartByte", {}, -1, true, {}},
    {"EmptyCannotEndInAnAlmostEmptyByte", {}, -7, true, {}},
    {"OneBytePartlyFilled", {0x05}, -5, false, {{1, 1}, {2, 1}}},
    {"TwoFullBytes", {0x34, 0x12}, 0, false, {{4, 0x1}, {12, 0x234}}},
    {"SevenFullBytes", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, 0, false, {{32, 0x07060504}, {24, 0x030201}}},
    {"EightBytesTheLastPartlyFilled",
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
     -4,
     false,
     {{28, 0x8070605}, {32, 0x04030201}}},
    {"BitsAboveTheFinalOnes", {0x0d}, -5, true, {}},
    {"FinalBitsAboveZero", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 1, true, {}},
    {"FinalBitsBelowMinusSeven", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, -8, true, {}},
};

class LZFSESegment : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(LZFSESegment, HoldsItsBitsAndNoMore) {
    const SegmentCase& c = GetParam();
    const auto open = [&] { return lzfse::BackwardBits(c.segment, c.finalBits); };
    if (c.refused) {
        EXPECT_THAT([&] { open(); }, ::testing::ThrowsMessage<LZFSEError>(::testing::HasSubstr("повреждены")));
        return;
    }
    lzfse::BackwardBits bits = open();
    for (const auto& [count, value] : c.reads) {
        bits.refill();
        EXPECT_EQ(bits.pull(count), value) << count << " bits";
    }
    bits.refill();
    EXPECT_THROW(bits.pull(1), LZFSEError);
}

INSTANTIATE_TEST_SUITE_P(Table, LZFSESegment, ::testing::ValuesIn(kSegments),
                         [](const auto& info) { return std::string(info.param.name); });

/// The `count` bits of `segment` below its bit `end` (bit 0 the lowest of the first byte),
/// the highest of them first: what a reader that has `end` bits left reads next.
std::uint32_t bitsBelow(const std::vector<std::uint8_t>& segment, std::size_t end, int count) {
    std::uint32_t bits = 0;
    for (std::size_t bit = end; bit-- > end - static_cast<std::size_t>(count);)
        bits = bits << 1 | ((segment[bit / 8] >> (bit % 8)) & 1u);
    return bits;
}

// The reader moves a window of eight bytes down the segment, with other rules at its two
// ends: every length from none to five windows, every final bit count, read by reads of
// many sizes (up to 55 bits between refills) to the last bit, and one read past it.
TEST(LZFSESegmentWindow, EveryLengthReadsItsBitsToTheLastAndNoMore) {
    const int counts[] = {13, 0, 32, 1, 7, 2, 25, 9, 16, 3};
    std::uint32_t seed = 12345;
    for (std::size_t size = 0; size <= 40; ++size) {
        for (int finalBits = -7; finalBits <= 0; ++finalBits) {
            if (size == 0 && finalBits != 0) continue;
            std::vector<std::uint8_t> segment(size);
            for (std::uint8_t& byte : segment) byte = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
            if (size > 0) segment.back() &= static_cast<std::uint8_t>((1u << (8 + finalBits)) - 1);
            lzfse::BackwardBits bits(segment, finalBits);
            std::size_t left = 8 * size - static_cast<std::size_t>(-finalBits);
            std::size_t next = 0;
            bool refused = false;
            while (!refused) {
                bits.refill();
                for (int budget = 55;;) {
                    const int count = counts[next % std::size(counts)];
                    if (count > budget) break;
                    if (static_cast<std::size_t>(count) > left) {
                        EXPECT_THROW(bits.pull(count), LZFSEError) << size << " bytes, " << finalBits;
                        refused = true;
                        break;
                    }
                    EXPECT_EQ(bits.pull(count), bitsBelow(segment, left, count))
                        << size << " bytes, " << finalBits << ", " << left << " bits left";
                    left -= static_cast<std::size_t>(count);
                    budget -= count;
                    ++next;
                }
            }
        }
    }
}

}  // namespace

}  // namespace varnholt
