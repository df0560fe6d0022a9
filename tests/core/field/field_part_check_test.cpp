// The rules of a field part's arrays: a part that breaks them is refused by every
// operation before anything is read out of range, and no part grows to 2³² vertices.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "core/field/field_test_geometry.h"
#include "field/field_part.h"
#include "field/field_part_rules.h"
#include "field/field_settings.h"

namespace varnholt {

namespace {

struct BrokenCase {
    const char* name;
    std::function<void(FieldPart&)> breakPart;
};

const BrokenCase kBrokenCases[] = {
    {"NormalMissing", [](FieldPart& p) { p.normals.pop_back(); }},
    {"NormalTooMany",
     [](FieldPart& p) {
         p.normals.push_back({0, 0, 1});
     }},
    {"PartOfATriangle", [](FieldPart& p) { p.indices.push_back(0); }},
    {"IndexAtTheVertexCount", [](FieldPart& p) { p.indices[4] = 4; }},
    {"LargestIndex", [](FieldPart& p) { p.indices[5] = std::numeric_limits<std::uint32_t>::max(); }},
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenPart : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPart, IsRefusedByTheCheckAndEveryOperation) {
    FieldPart part = unitSquare();
    GetParam().breakPart(part);
    EXPECT_THROW(part.check(), FieldPartError);
    // Half the square beyond the plane, so that the clip walks the triangles.
    EXPECT_THROW(part.clipped({1, 0, 0}, 0.5f), FieldPartError);
    FieldSettings settings;
    settings.cut = true;
    settings.plane = DICOMPlane::sagittal;
    settings.depth = 0.5;
    EXPECT_THROW(part.display(settings, false), FieldPartError);
    FieldPart refined = part;
    EXPECT_THROW(refined.refineMuscle(), FieldPartError);
    EXPECT_EQ(refined, part);
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenPart, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BrokenPart, ValidPartsPass) {
    EXPECT_NO_THROW(unitSquare().check());
    EXPECT_NO_THROW(FieldPart{}.check());
    // Vertices no triangle uses are allowed.
    EXPECT_NO_THROW(flatPart({{0, 0, 0}}, {}).check());
}

TEST(VertexIndex, StopsBeforeTheCountReaches2To32) {
    constexpr std::size_t kLimit = std::size_t{1} << 32;
    EXPECT_EQ(nextVertexIndex(0), 0u);
    EXPECT_EQ(nextVertexIndex(kLimit - 2), std::numeric_limits<std::uint32_t>::max() - 1);
    EXPECT_THROW(nextVertexIndex(kLimit - 1), FieldPartError);
    EXPECT_THROW(nextVertexIndex(kLimit), FieldPartError);
}

}  // namespace

}  // namespace varnholt
