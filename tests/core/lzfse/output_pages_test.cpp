// The pages of a fresh output are mapped before the decoder writes them, and those of a
// surface's large arrays before their first writes. Mapping must leave every byte as it
// was: those of the range, and those sharing its first and last pages with other data (a
// buffer from the heap seldom starts or ends at a page).
#include "lzfse/output_pages.h"
#include "support/page_populate.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace varnholt {

namespace {

struct RangeCase {
    const char* name;
    std::size_t offset;  // from a page boundary
    std::size_t bytes;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

constexpr std::size_t kPage = 4096;

const RangeCase kRanges[] = {
    {"Empty", 100, 0},
    {"WithinOnePage", 100, 200},
    {"FewerPagesThanWorthMapping", 0, 3 * kPage},
    {"JustEnoughWholePages", 0, 4 * kPage},
    {"StartsAndEndsInsidePages", 1, 5 * kPage},
    {"EndsOneByteShortOfAPage", 7, 40 * kPage - 8},
    {"ManyPagesUnaligned", 2049, 300 * kPage + 123},
};

/// Runs map over the case's range in memory whose every third byte is written, and checks
/// that no byte changed.
template <class Map>
void expectEveryByteAsItWas(const RangeCase& c, const Map& map) {
    // Room on both sides of the range.
    std::vector<std::uint8_t> memory(c.offset + c.bytes + 3 * kPage);
    auto* const pageStart = reinterpret_cast<std::uint8_t*>(
        (reinterpret_cast<std::uintptr_t>(memory.data()) + kPage - 1) & ~std::uintptr_t{kPage - 1});
    for (std::size_t i = 0; i < memory.size(); i += 3) memory[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const std::vector<std::uint8_t> expected = memory;

    map(pageStart + c.offset, c.bytes);

    EXPECT_EQ(memory, expected);
}

class LZFSEOutputPages : public ::testing::TestWithParam<RangeCase> {};

TEST_P(LZFSEOutputPages, LeaveEveryByteAsItWas) { expectEveryByteAsItWas(GetParam(), lzfse::prefaultOutputPages); }

// The request itself rounds the range out to whole pages.
class PopulatedPages : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PopulatedPages, LeaveEveryByteAsItWas) { expectEveryByteAsItWas(GetParam(), populatePages); }

INSTANTIATE_TEST_SUITE_P(Table, LZFSEOutputPages, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Table, PopulatedPages, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace varnholt
