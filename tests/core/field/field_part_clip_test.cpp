// Clipping a part at a plane: the triangles kept whole, cut into one or two, or dropped;
// vertices on the plane; crossing points made per triangle; normals along a cut edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

#include "core/field/field_test_geometry.h"
#include "field/field_part.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

struct ClipCase {
    const char* name;
    FieldPart part;
    FieldVector normal;
    float offset;
    std::vector<FieldVector> vertices;  // of the result, in order
    std::vector<std::uint32_t> indices;
};

const ClipCase kClipCases[] = {
    {"OneCornerOutside",
     unitTriangle(),
     {1, 0, 0},
     0.5f,
     {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}, {0, 1, 0}},
     {0, 1, 2, 0, 2, 3}},
    {"TwoCornersOutside", unitTriangle(), {-1, 0, 0}, -0.5f, {{0.5f, 0, 0}, {1, 0, 0}, {0.5f, 0.5f, 0}}, {0, 1, 2}},
    {"ThreeCornersOutside", unitTriangle(), {1, 0, 0}, -1, {}, {}},
    // Corner 0 lies on the plane: kept, and no crossing on either of its edges.
    {"VertexOnThePlane",
     flatPart({{0, 0, 0}, {1, 0, 0}, {-1, 1, 0}}, {0, 1, 2}),
     {1, 0, 0},
     0,
     {{0, 0, 0}, {0, 0.5f, 0}, {-1, 1, 0}},
     {0, 1, 2}},
    // Two corners on the plane and one beyond: only the two corners are left, no triangle.
    {"EdgeOnThePlane", unitTriangle(), {0, 1, 0}, 0, {{0, 0, 0}, {1, 0, 0}}, {}},
    // The diagonal (0, 2) crosses the plane: each triangle makes its own point on it.
    {"TwoTrianglesSharingACrossingEdge",
     unitSquare(),
     {1, 0, 0},
     0.5f,
     {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 1, 0}, {0, 1, 0}},
     {0, 1, 2, 0, 3, 4, 0, 4, 5}},
};

void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }

class PlaneClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(PlaneClip, KeepsTheNearSideAndCutsAlongThePlane) {
    const ClipCase& c = GetParam();
    const FieldPart clipped = c.part.clipped(c.normal, c.offset);
    ASSERT_EQ(clipped.vertices.size(), c.vertices.size());
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        expectNear(clipped.vertices[i], c.vertices[i]);
    }
    EXPECT_EQ(clipped.indices, c.indices);
    EXPECT_EQ(clipped.normals, std::vector<FieldVector>(c.vertices.size(), FieldVector{0, 0, 1}));
    EXPECT_NO_THROW(clipped.check());
}

INSTANTIATE_TEST_SUITE_P(Table, PlaneClip, ::testing::ValuesIn(kClipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaneClip, ReturnsThePartItselfWhenNothingLiesBeyond) {
    const FieldPart square = unitSquare();
    for (const float offset : {1.0f, 1.5f}) {
        const FieldPart clipped = square.clipped({1, 0, 0}, offset, std::stop_token{});
        EXPECT_EQ(clipped, square) << offset;
    }
    // Every vertex on the plane is not beyond it either.
    EXPECT_EQ(square.clipped({0, 0, 1}, 0), square);
}

TEST(PlaneClip, BlendsTheNormalsAlongACutEdge) {
    FieldPart part = unitTriangle();
    part.normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    FieldPart opposite = unitTriangle();
    opposite.normals = {{0, 0, 1}, {0, 0, -1}, {0, 0, 1}};
    // x ≤ 0.5: the crossing of edge (0, 1) sits half way, blending (1, 0, 0) and (0, 1, 0).
    const FieldPart blended = part.clipped({1, 0, 0}, 0.5f);
    ASSERT_EQ(blended.normals.size(), 4u);
    expectNear(blended.normals[1], {std::sqrt(0.5f), std::sqrt(0.5f), 0});
    // Opposite normals cancel half way: the crossing takes the kept corner's normal.
    const FieldPart cancelled = opposite.clipped({1, 0, 0}, 0.5f);
    ASSERT_EQ(cancelled.normals.size(), 4u);
    expectNear(cancelled.normals[1], {0, 0, 1});
}

TEST(PlaneClip, StopsWhenCancelled) {
    std::stop_source source;
    source.request_stop();
    EXPECT_THROW(unitSquare().clipped({1, 0, 0}, 0.5f, source.get_token()), Cancelled);
}

}  // namespace

}  // namespace varnholt
