// The box of a single label, found slice by slice: its leftmost and rightmost columns
// wherever they lie among the rows between the slice's first and last label rows, rows
// with the label only inside the columns found before, and slices that disagree.
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "field_volumes.h"
#include "reconstruction/field_surface/field_source.h"

namespace varnholt {

TEST(LabelBoxTest, ExtremeColumnsAreFoundInAnyRowOfTheSlice) {
    constexpr int kColumns = 23, kRows = 9, kSlices = 4;
    constexpr std::uint8_t kLabel = 5;
    const DICOMVolume volume = fieldVolume(kColumns, kRows, kSlices, [](int, int, int) { return 0.0f; });
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> voxels;  // column, row, slice of the label
        std::vector<FieldRange> box;
    };
    const Case cases[] = {
        {"extremes in the first and last rows", {{4, 1, 1}, {17, 6, 1}}, {{3, 18}, {0, 7}, {0, 2}}},
        {"extremes in middle rows", {{10, 1, 2}, {2, 3, 2}, {20, 5, 2}, {11, 7, 2}}, {{1, 21}, {0, 8}, {1, 3}}},
        {"leftmost last, rightmost first", {{19, 0, 0}, {8, 4, 0}, {0, 8, 0}}, {{-1, 20}, {-1, 9}, {-1, 1}}},
        {"a row inside the span found before, then a wider one",
         {{6, 2, 3}, {12, 2, 3}, {9, 3, 3}, {5, 4, 3}, {22, 6, 3}},
         {{4, 23}, {1, 7}, {2, 4}}},
        {"slices that disagree", {{7, 1, 0}, {3, 5, 1}, {15, 2, 2}, {9, 8, 3}}, {{2, 16}, {0, 9}, {-1, 4}}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> mask(static_cast<size_t>(kColumns) * kRows * kSlices, 1);  // another label around
        for (const auto& [x, y, z] : c.voxels) mask[static_cast<size_t>(x + kColumns * (y + kRows * z))] = kLabel;
        FieldSource source;
        source.volume = &volume;
        source.mask = &mask;
        source.labels = {kLabel};
        EXPECT_EQ(source.maskBounds(), std::optional(c.box)) << c.name;
    }
}

}  // namespace varnholt
