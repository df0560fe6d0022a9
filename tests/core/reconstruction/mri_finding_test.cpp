/*
 * Builds findings from vertex lists through MRIFinding::build and checks either the refusal text
 * or the resulting geometry. Small helpers make the outlines, and a table of named rows feeds one
 * parameterised test that expects a DICOMError with an exact message or a finding with a given
 * number of vertices. The remaining tests work on single outlines whose area, centre, triangles
 * and calipers can be computed by hand, and on how identity takes part in equality. The helpers
 * share no changing state, so the tests can run in any order.
 */
#include <cmath>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "reconstruction/mri_finding.h"
#include "reconstruction/mri_finding_messages.h"

namespace varnholt {

namespace {

using Points = std::vector<DICOMVector>;

/// Vertices in the axial plane z = 12.5 of a patient, from (x, y) pairs.
Points axial(std::initializer_list<std::pair<double, double>> xy, double z = 12.5) {
    Points points;
    for (const auto& [x, y] : xy) points.emplace_back(x, y, z);
    return points;
}

/// A 10 mm square, drawn counter-clockwise when seen from +z.
Points square() { return axial({{0, 0}, {10, 0}, {10, 10}, {0, 10}}); }

/// A regular polygon with `count` vertices on a circle of radius 20 mm.
Points regular(int count) {
    Points points;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * i / count;
        points.emplace_back(20 * std::cos(angle), 20 * std::sin(angle), 0);
    }
    return points;
}

// Closes the outline by appending a copy of its first vertex, so the list must not be empty. A
// triangle goes in as 4 points and is expected back as 3.
Points withClosingRepeat(Points points) {
    points.push_back(points.front());
    return points;
}

// Works on its own copy, moving one vertex along z so that an axial outline stops being flat. The
// index must be below the number of points.
Points lifted(Points points, std::size_t index, double dz) {
    points[index].z += dz;
    return points;
}

struct ValidationCase {
    const char* name;
    std::string seriesID;
    Points points;
    const char* message;  // nullptr: accepted
    // Read only for accepted rows, where it must not exceed the number of input points; refused
    // rows leave it at 0.
    std::size_t keptVertices = 0;
};

// The vertex limit applies after the closing repeat is dropped: 128 vertices plus the repeat are
// 129 points and pass, while 129 distinct vertices fail. 1e39 is finite as a double but above the
// largest float, about 3.4e38, so it is refused like NaN. For the square, a lift of 5e-6 mm passes
// and 2e-5 mm does not.
const ValidationCase kValidationCases[] = {
    {"TriangleWithClosingRepeat", "S", withClosingRepeat(axial({{0, 0}, {10, 0}, {0, 10}})), nullptr, 3},
    {"TwoVertices", "S", axial({{0, 0}, {10, 0}}), kFindingVertexCountMessage},
    {"TwoVerticesAndRepeat", "S", withClosingRepeat(axial({{0, 0}, {10, 0}})), kFindingVertexCountMessage},
    {"MaximumVertices", "S", regular(128), nullptr, 128},
    {"TooManyVertices", "S", regular(129), kFindingVertexCountMessage},
    {"MaximumVerticesWithRepeat", "S", withClosingRepeat(regular(128)), nullptr, 128},
    {"BlankSeries", " \t\n", square(), kFindingNoSeriesMessage},
    {"BlankSeriesBeforeCount", "", axial({{0, 0}}), kFindingNoSeriesMessage},
    {"NotANumber", "S", axial({{0, 0}, {10, NAN}, {0, 10}}), kFindingCoordinatesMessage},
    {"Infinite", "S", axial({{0, 0}, {INFINITY, 0}, {0, 10}}), kFindingCoordinatesMessage},
    {"BeyondSinglePrecision", "S", axial({{0, 0}, {1e39, 0}, {0, 10}}), kFindingCoordinatesMessage},
    {"LargestSingle", "S", axial({{0, 0}, {3.4e38, 0}, {0, 3.4e38}}), nullptr, 3},
    {"Collinear", "S", axial({{0, 0}, {5, 5}, {10, 10}}), kFindingDegenerateMessage},
    {"AllAtOnePoint", "S", axial({{1, 1}, {1, 1 + 5e-8}, {1 + 5e-8, 1}}), kFindingDegenerateMessage},
    {"ZeroLengthEdge", "S", axial({{0, 0}, {0, 0}, {10, 0}, {10, 10}}), kFindingDegenerateMessage},
    {"OffPlaneByTwiceTheTolerance", "S", lifted(square(), 3, 2e-5), kFindingPlaneMessage},
    {"OffPlaneByHalfTheTolerance", "S", lifted(square(), 3, 5e-6), nullptr, 4},
    {"BowTie", "S", axial({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), kFindingSelfIntersectionMessage},
    {"VertexOnFarEdge", "S", axial({{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}), kFindingSelfIntersectionMessage},
    {"DoublesBackAlongALine", "S", axial({{0, 0}, {10, 0}, {5, 0}, {5, 10}}), kFindingSelfIntersectionMessage},
    {"StraightThroughVertex", "S", axial({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}), nullptr, 5},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of the struct's bytes.
void PrintTo(const ValidationCase& c, std::ostream* out) { *out << c.name; }

class FindingValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(FindingValidation, AcceptsOrRefusesWithTheSentence) {
    const ValidationCase& c = GetParam();
    if (c.message) {
        // The matcher needs a callable, hence the lambda. The plain string has to equal the whole
        // message, not just a part of it.
        EXPECT_THAT([&] { MRIFinding::build(c.seriesID, c.points); }, ::testing::ThrowsMessage<DICOMError>(c.message));
        return;
    }
    const MRIFinding finding = MRIFinding::build(c.seriesID, c.points);
    ASSERT_EQ(finding.points.size(), c.keptVertices);
    // The kept vertices must be the leading input points with order and values unchanged, so
    // dropping the closing repeat is the one edit allowed.
    EXPECT_EQ(finding.points, Points(c.points.begin(), c.points.begin() + static_cast<std::ptrdiff_t>(c.keptVertices)));
    // A simple polygon with n vertices is cut into n − 2 triangles of three indices: 128 vertices
    // give 378. The vertex on a straight edge counts too, so 5 vertices give 9.
    EXPECT_EQ(finding.triangles.size(), 3 * (c.keptVertices - 2));
    // The row with legs of 3.4e38 has an area near 5.8e76, which fits a double but would overflow
    // to infinity in a float.
    EXPECT_TRUE(std::isfinite(finding.area) && finding.area > 0);
    EXPECT_TRUE(finding.center.isFinite());
}

// The name becomes the test's suffix, so a new row needs a unique one made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, FindingValidation, ::testing::ValuesIn(kValidationCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// Twice the signed area of a triangle, seen from +z.
double turn(const MRIFinding& finding, std::size_t triangle) {
    // The index list is flat: triangle t owns entries 3t to 3t + 2, which point into the finding's
    // vertices.
    const DICOMVector& a = finding.points[finding.triangles[3 * triangle]];
    const DICOMVector& b = finding.points[finding.triangles[3 * triangle + 1]];
    const DICOMVector& c = finding.points[finding.triangles[3 * triangle + 2]];
    return (b - a).cross(c - a).z;
}

TEST(FindingGeometry, SquareHasItsAreaCentreTrianglesAndDiagonalCalipers) {
    const MRIFinding finding = MRIFinding::build("S", square());
    EXPECT_NEAR(finding.area, 100, 1e-12);
    EXPECT_NEAR(finding.center.x, 5, 1e-12);
    EXPECT_NEAR(finding.center.y, 5, 1e-12);
    EXPECT_NEAR(finding.center.z, 12.5, 1e-12);
    EXPECT_EQ(finding.triangles.size(), 6u);
    const auto& calipers = finding.calipers;
    EXPECT_EQ(calipers.first, 0);  // both diagonals are equally wide: the first one stays
    EXPECT_EQ(calipers.second, 2);
    EXPECT_NEAR(calipers.maximumMM, 10 * std::sqrt(2.0), 1e-9);
    // Vertices 1 and 3 lie 7.07 mm on either side of the 0–2 diagonal, so the width across it is
    // again 14.14 mm.
    EXPECT_NEAR(calipers.perpendicularMM, 10 * std::sqrt(2.0), 1e-9);
}

TEST(FindingGeometry, DrawingDirectionChangesOnlyTheTriangleOrder) {
    const Points forward = axial({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
    const Points backward(forward.rbegin(), forward.rend());
    const MRIFinding a = MRIFinding::build("S", forward);
    const MRIFinding b = MRIFinding::build("S", backward);
    EXPECT_NEAR(a.area, b.area, 1e-12);
    EXPECT_NEAR((a.center - b.center).length(), 0, 1e-12);
    for (std::size_t t = 0; t < 4; ++t) {
        // Triangles keep the winding of the drawn outline, so the reversed list gives negative
        // turns while area and centre stay the same.
        EXPECT_GT(turn(a, t), 0) << "triangle " << t;
        EXPECT_LT(turn(b, t), 0) << "triangle " << t;
    }
}

// An L: a 20 × 10 bar with a 10 × 10 block on its left half, reflex corner at (10, 10).
TEST(FindingGeometry, ConcavePolygonIsCutIntoTrianglesInsideIt) {
    const MRIFinding finding = MRIFinding::build("S", axial({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}));
    EXPECT_NEAR(finding.area, 300, 1e-9);
    // The bar has area 200 centred at (10, 5) and the block 100 centred at (5, 15), so x is (2000
    // + 500) / 300 and y is (1000 + 1500) / 300.
    EXPECT_NEAR(finding.center.x, 25.0 / 3, 1e-9);
    EXPECT_NEAR(finding.center.y, 25.0 / 3, 1e-9);
    ASSERT_EQ(finding.triangles.size(), 12u);
    double total = 0;
    for (std::size_t t = 0; t < 4; ++t) {
        total += turn(finding, t) / 2;
        DICOMVector middle;
        for (std::size_t k = 0; k < 3; ++k) middle = middle + finding.points[finding.triangles[3 * t + k]] / 3;
        // A cut across the reflex corner, such as (20, 10), (10, 10), (10, 20), has its centroid
        // at (13.3, 13.3) and would be caught here.
        EXPECT_FALSE(middle.x > 10 && middle.y > 10) << "triangle " << t << " lies in the notch";
    }
    EXPECT_NEAR(total, 300, 1e-9);  // no triangle overlaps another or leaves the outline
}

// The same L tilted out of every axis plane, far from the origin, as an oblique slice.
TEST(FindingGeometry, ObliquePlaneFarFromTheOriginKeepsAreaAndCentre) {
    const DICOMVector origin(-140.25, 87.5, 1210.0);
    const DICOMVector row = DICOMVector(2, 1, 2) / 3;
    const DICOMVector column = DICOMVector(-1, 2, 0) / std::sqrt(5.0);
    // The two directions are already perpendicular, since −2 + 2 + 0 = 0, so this removes rounding
    // residue and restores unit length. Otherwise the plane coordinates would not be exact
    // millimetres and the area would drift from 300.
    const DICOMVector columnInPlane = (column - row * row.dot(column)).unit();
    Points points;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 10.0}, {10.0, 10.0}, {10.0, 20.0}, {0.0, 20.0}})
        points.push_back(origin + row * x + columnInPlane * y);
    const MRIFinding finding = MRIFinding::build("S", points);
    EXPECT_NEAR(finding.area, 300, 1e-9);
    const DICOMVector expected = origin + row * (25.0 / 3) + columnInPlane * (25.0 / 3);
    EXPECT_NEAR((finding.center - expected).length(), 0, 1e-9);
}

TEST(FindingGeometry, CalipersTakeTheLongestChordAndTheWidthAcrossIt) {
    const MRIFinding finding = MRIFinding::build("S", axial({{0, 0}, {10, 0}, {0, 4}}));
    EXPECT_EQ(finding.calipers.first, 1);
    EXPECT_EQ(finding.calipers.second, 2);
    EXPECT_NEAR(finding.calipers.maximumMM, std::sqrt(116.0), 1e-12);
    // The width across the longest side is twice the area over its length: 40 / 10.77, about 3.71
    // mm.
    EXPECT_NEAR(finding.calipers.perpendicularMM, 40 / std::sqrt(116.0), 1e-12);
}

TEST(FindingIdentity, KeepsTheSeriesTextAndGetsANewIdEachTime) {
    const MRIFinding a = MRIFinding::build("  1.2.840|3 ", square());
    const MRIFinding b = MRIFinding::build("  1.2.840|3 ", square());
    EXPECT_EQ(a.seriesID, "  1.2.840|3 ");
    EXPECT_NE(a.id, b.id);
    // The two findings come from equal input, so the fresh id alone is enough to make them
    // unequal.
    EXPECT_NE(a, b);
    MRIFinding copy = a;
    EXPECT_EQ(copy, a);
    copy.calipers.perpendicularMM += 1;
    EXPECT_NE(copy, a);
}

}  // namespace

}  // namespace varnholt
