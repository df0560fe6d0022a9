// Ribbons along the doctor's contours: one flat quad 0.26 mm wide per edge in the contour's
// plane, facing its normal; repeated points skipped.
#include <gtest/gtest.h>

#include <vector>

#include "core/field/field_test_geometry.h"
#include "field/field_part.h"
#include "reconstruction/mri_contour_stack.h"

namespace varnholt {

namespace {

MRIContourStack stackOf(std::vector<MRIFinding> contours) {
    MRIContourStack stack;
    stack.contours = std::move(contours);
    return stack;
}

TEST(ContourOutlines, LayOneQuadPerEdgeOfEveryContour) {
    const DICOMVector center{5, 5, 1};
    const FieldPart part =
        FieldPart::outlines(stackOf({contour(axialSquare(0, 0, 0)), contour(axialSquare(0, 0, 2))}), center);
    ASSERT_EQ(part.vertices.size(), 32u);
    ASSERT_EQ(part.indices.size(), 48u);
    EXPECT_NO_THROW(part.check());
    // The second contour's first quad starts at vertex 16.
    EXPECT_EQ(std::vector<std::uint32_t>(part.indices.begin() + 24, part.indices.begin() + 30),
              (std::vector<std::uint32_t>{16, 17, 18, 16, 18, 19}));
    EXPECT_EQ(part.normals, std::vector<FieldVector>(32, FieldVector{0, 1, 0}));

    // The first edge, patient (0, 0) to (10, 0) at height 0, is field x 5 … −5 at y −1,
    // z −5, with the ribbon 0.13 mm to each side along z.
    expectNear(part.vertices[0], {5, -1, -4.87f});
    expectNear(part.vertices[1], {5, -1, -5.13f});
    expectNear(part.vertices[2], {-5, -1, -5.13f});
    expectNear(part.vertices[3], {-5, -1, -4.87f});
    // Each quad faces the contour's normal.
    for (std::size_t at = 0; at < part.indices.size(); at += 3) {
        const FieldVector a = part.vertices[part.indices[at]];
        const FieldVector face =
            (part.vertices[part.indices[at + 1]] - a).cross(part.vertices[part.indices[at + 2]] - a);
        EXPECT_GT(face.dot(part.normals[part.indices[at]]), 0) << "triangle " << at / 3;
    }
}

TEST(ContourOutlines, SkipTheEdgeOfARepeatedPoint) {
    MRIFinding triangle = contour({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    triangle.points.insert(triangle.points.begin() + 1, triangle.points[1]);
    const FieldPart part = FieldPart::outlines(stackOf({triangle}), {});
    EXPECT_EQ(part.vertices.size(), 12u);
    EXPECT_EQ(part.indices.size(), 18u);
}

TEST(ContourOutlines, AreEmptyWithoutContours) { EXPECT_EQ(FieldPart::outlines(MRIContourStack{}, {}), FieldPart{}); }

}  // namespace

}  // namespace varnholt
