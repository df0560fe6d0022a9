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

}  // namespace

}  // namespace varnholt
