// Lofting the contours of one lesion on neighbouring source slices into a tube: the
// bands, their normals and measures, and every refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "core/volume/reslice_volumes.h"
#include "dicom/dicom_error.h"
#include "reconstruction/mri_contour_stack.h"
#include "reconstruction/mri_finding.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

// Series are matched as exact strings: the refusal table uses this one with a single trailing
// space as a different series.
const std::string kSeries = "1.2.840.5|1.2.840.5.7";
const std::string kFold =
    "Контуры нельзя соединить без складок или пересечений. Проверьте соответствие границ одного очага.";

// Differs from the 1 mm pixel size, so a mix-up of slice numbers and millimetres shows in the
// heights and spans.
constexpr double kSliceMM = 2;

/// 40 × 40 columns and rows of 1 mm over 8 slices 2 mm apart: voxel (x, y, z) lies at
/// patient (x, y, 2z) (at (x, y, −2z) when the slices run down). NaN in column 30, row 30.
DICOMVolume stackVolume(double sliceSpacing = kSliceMM) {
    GridVolume grid;
    grid.columns = 40;
    grid.rows = 40;
    grid.slices = 8;
    grid.sliceSpacing = sliceSpacing;
    // The height is ignored, so the missing voxel repeats on all 8 slices. The circles used in
    // these tests keep clear of it.
    return gridVolume(grid, [](int x, int y, int) { return x == 30 && y == 30 ? kMissingValue : 1.0f; });
}

const DICOMVolume& upVolume() {
    // Built on first use and shared by the tests as a constant; a test that needs another geometry
    // changes a copy.
    static const DICOMVolume volume = stackVolume();
    return volume;
}

/// The patient height of 1-based slice `slice` of upVolume.
double height(int slice) { return kSliceMM * (slice - 1); }

/// A polygon of `count` vertices round (cx, cy) at height z, counter-clockwise seen from
/// above unless `clockwise`. `wobble` moves every third vertex outwards by a growing
/// amount, so that no two vertices of the shape are alike.
std::vector<DICOMVector> circle(double cx, double cy, double z, double radius = 5, int count = 12,
                                bool clockwise = false, double wobble = 0) {
    std::vector<DICOMVector> points;
    for (int i = 0; i < count; ++i) {
        // Negating the angle reverses the direction but keeps vertex 0 at the same place.
        const double angle = 2 * std::numbers::pi * i / count * (clockwise ? -1 : 1);
        // With radius 5 and wobble 0.4, vertices 0, 3 and 6 lie at 5.4, 5.52 and 5.64, and the
        // ones between stay at 5. This removes the rotational symmetry that would let several
        // pairings of two rings tie.
        const double r = radius + (i % 3 == 0 ? wobble * (1 + i * 0.1) : 0);
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle), z});
    }
    return points;
}

/// A C-shaped band round (cx, cy) at height z between radii 6 and 10, open towards
/// `opening` (radians).
std::vector<DICOMVector> arc(double cx, double cy, double z, double opening) {
    constexpr int kSteps = 8;
    constexpr double kGap = 1.7;  // the angle of the opening
    std::vector<DICOMVector> points;
    for (int i = 0; i <= kSteps; ++i) {
        // The outer edge runs from 0.85 rad past the opening's middle round to 0.85 rad before it,
        // in 9 points.
        const double angle = opening + kGap / 2 + (2 * std::numbers::pi - kGap) * i / kSteps;
        points.push_back({cx + 10 * std::cos(angle), cy + 10 * std::sin(angle), z});
    }
    // The inner edge is walked backwards, so the 18 vertices form one closed outline. Walking it
    // forwards would make the outline cross itself.
    for (int i = kSteps; i >= 0; --i) {
        const double angle = opening + kGap / 2 + (2 * std::numbers::pi - kGap) * i / kSteps;
        points.push_back({cx + 6 * std::cos(angle), cy + 6 * std::sin(angle), z});
    }
    return points;
}

MRIFinding finding(const std::vector<DICOMVector>& points, const std::string& series = kSeries) {
    return MRIFinding::build(series, points);
}

// Gives the refusal text, or "lofted" when the stack was built, so that both outcomes can be
// compared as strings. Exceptions of other types are not caught.
std::string refusal(const std::vector<MRIFinding>& contours, const DICOMVolume& volume = upVolume(),
                    const std::string& series = kSeries) {
    try {
        MRIContourStack::build(volume, series, contours);
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "lofted";
}

// Widens the float vertex to double for the geometry checks; at() throws on an index outside the
// mesh instead of reading past it.
DICOMVector position(const MRIFieldMesh& mesh, uint32_t index) {
    const MeshVector v = mesh.vertices.at(index);
    return {v.x, v.y, v.z};
}

/// Every triangle's face normal and every vertex normal point away from the vertical line
/// through (cx, cy).
void expectOutward(const MRIFieldMesh& mesh, double cx, double cy) {
    // A failed ASSERT leaves this helper but not the calling test, so the caller still runs its
    // later checks.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const DICOMVector a = position(mesh, mesh.indices[t]), b = position(mesh, mesh.indices[t + 1]),
                          c = position(mesh, mesh.indices[t + 2]);
        const DICOMVector middle = (a + b + c) / 3;
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise. The outward direction is taken level, with z set to 0, since a tube
        // wall faces away from its axis. This suits rings that surround the axis; the inner edge
        // of a C shape would fail it.
        EXPECT_GT((b - a).cross(c - a).dot(DICOMVector(middle.x - cx, middle.y - cy, 0)), 0) << "triangle " << t / 3;
    }
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    // Vertex normals are checked apart from the winding, because the two are stored separately and
    // could disagree.
    for (size_t i = 0; i < mesh.normals.size(); ++i) {
        const MeshVector n = mesh.normals[i];
        const DICOMVector p = position(mesh, static_cast<uint32_t>(i));
        EXPECT_NEAR(std::hypot(n.x, n.y, n.z), 1, 1e-6);
        EXPECT_GT(n.x * (p.x - cx) + n.y * (p.y - cy), 0) << "vertex " << i;
    }
}

/// The triangles as triples of positions, each turned to start at its smallest position,
/// so that two meshes with other vertex numbers compare equal.
std::multiset<std::array<std::array<float, 3>, 3>> triangleShapes(const MRIFieldMesh& mesh) {
    // A multiset keeps duplicates, so a triangle emitted twice makes two meshes differ.
    std::multiset<std::array<std::array<float, 3>, 3>> shapes;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        std::array<std::array<float, 3>, 3> triangle;
        for (int k = 0; k < 3; ++k) {
            const MeshVector v = mesh.vertices[mesh.indices[t + k]];
            triangle[k] = {v.x, v.y, v.z};
        }
        // Turning the triple keeps its cyclic order and with it the winding. Sorting the three
        // corners would make a triangle equal to its flipped copy.
        std::rotate(triangle.begin(), std::min_element(triangle.begin(), triangle.end()), triangle.end());
        shapes.insert(triangle);
    }
    return shapes;
}

}  // namespace

TEST(ContourStack, LoftsTwoCirclesIntoAnOutwardFacingTube) {
    const MRIFinding lower = finding(circle(20, 20, height(4)));
    const MRIFinding upper = finding(circle(20, 20, height(5)));

    // The upper contour is passed first on purpose: the stack must order contours by slice, not by
    // argument.
    const MRIContourStack stack = MRIContourStack::build(upVolume(), kSeries, {upper, lower});

    EXPECT_EQ(stack.contours, (std::vector<MRIFinding>{lower, upper}));
    ASSERT_EQ(stack.mesh.vertices.size(), 24u);
    // The lower ring fills the first 12 vertices in the order it was drawn.
    for (size_t i = 0; i < 12; ++i) {
        const DICOMVector p = lower.points[i];
        EXPECT_EQ(stack.mesh.vertices[i],
                  (MeshVector{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}));
    }
    // Each edge of either ring is the base of one triangle whose tip lies on the other ring: 12 +
    // 12 = 24. There are none left over for end caps, so the tube is open.
    EXPECT_EQ(stack.mesh.triangleCount(), 24u);  // na + nb
    expectOutward(stack.mesh, 20, 20);
    EXPECT_NEAR(stack.center.x, 20, 1e-12);
    EXPECT_NEAR(stack.center.y, 20, 1e-12);
    EXPECT_NEAR(stack.center.z, (height(4) + height(5)) / 2, 1e-12);
    EXPECT_EQ(stack.spanMM, kSliceMM);
    EXPECT_EQ(stack.maxGapMM, kSliceMM);
    // Measured from the centre, which lies halfway between the slices: a vertex is 5 mm out and 1
    // mm up or down, so √26 ≈ 5.099 mm.
    EXPECT_NEAR(stack.radiusMM, std::hypot(5.0, kSliceMM / 2), 1e-5);
}

TEST(ContourStack, LoftsARunOfSlicesRingAfterRing) {
    // The contours come as slices 3, 2, 4 with 10, 12 and 9 vertices. The distinct counts show
    // below which contour ended up where.
    const MRIContourStack stack =
        MRIContourStack::build(upVolume(), kSeries,
                               {finding(circle(20, 20, height(3), 4, 10)), finding(circle(21, 20, height(2), 5, 12)),
                                finding(circle(20, 21, height(4), 6, 9))});

    ASSERT_EQ(stack.contours.size(), 3u);
    EXPECT_EQ(stack.contours[0].points.size(), 12u);  // slice 2 first
    EXPECT_EQ(stack.contours[2].points.size(), 9u);
    // 12 + 10 + 9: neighbouring bands share the middle ring instead of holding a copy of it each.
    EXPECT_EQ(stack.mesh.vertices.size(), 31u);
    // The middle ring's 10 edges count twice, once for the band below and once for the band above:
    // 22 + 19 = 41 triangles.
    EXPECT_EQ(stack.mesh.triangleCount(), 12u + 10 + 10 + 9);
    // The span runs from the first slice to the last, 4 mm, while the largest gap stays the 2 mm
    // between neighbours.
    EXPECT_EQ(stack.spanMM, 2 * kSliceMM);
    EXPECT_EQ(stack.maxGapMM, kSliceMM);
    for (uint32_t index : stack.mesh.indices) EXPECT_LT(index, 31u);
}

TEST(ContourStack, GivesTheSameBandWhicheverWayAContourWasDrawn) {
    // The rings differ in vertex count, centre and radius, so a pairing that depended on the
    // drawing direction would show up as different triangles.
    const MRIFinding lower = finding(circle(20, 20, height(4), 5, 11, false, 0.4));
    const std::vector<DICOMVector> outline = circle(20.5, 19.5, height(5), 6, 13, false, 0.3);
    const MRIFinding upper = finding(outline);
    // The reverse iterators keep the vertex positions to the last bit but flip the direction and
    // start at the former last vertex.
    const MRIFinding upperClockwise = finding({outline.rbegin(), outline.rend()});

    const MRIContourStack drawn = MRIContourStack::build(upVolume(), kSeries, {lower, upper});
    const MRIContourStack reversed = MRIContourStack::build(upVolume(), kSeries, {lower, upperClockwise});

    // Compared by position, since the reversed contour may number its vertices differently. The
    // match is exact in float, winding included.
    EXPECT_EQ(triangleShapes(drawn.mesh), triangleShapes(reversed.mesh));
    expectOutward(drawn.mesh, 20, 20);
    expectOutward(reversed.mesh, 20, 20);
}

TEST(ContourStack, FacesOutwardWhenTheSlicesRunAgainstTheImageNormal) {
    const DICOMVolume down = stackVolume(-kSliceMM);
    // Guards the setup: with slices running upwards the test would pass without touching the case
    // it is meant for.
    ASSERT_LT(down.zStep.z, 0);
    // Slices 4 and 5 (1-based) lie at −6 and −8 mm; draw one contour each way round.
    const MRIContourStack stack =
        MRIContourStack::build(down, kSeries, {finding(circle(20, 20, -8, 5, 12, true)), finding(circle(20, 20, -6))});

    // Index order is not height order here: −6 mm is slice 4 and comes before −8 mm, slice 5,
    // although it is the higher one.
    EXPECT_EQ(stack.contours[0].points[0].z, -6);  // the lower slice index comes first
    EXPECT_EQ(stack.mesh.triangleCount(), 24u);
    // Rising slice index now means falling height. A winding chosen for upward stacks would face
    // inwards here, so the loft has to take the direction of the slices into account.
    expectOutward(stack.mesh, 20, 20);
    EXPECT_EQ(stack.spanMM, kSliceMM);
}

TEST(ContourStack, RefusesContoursThatAreNotOneLesionOnNeighbouringSlices) {
    const MRIFinding on3 = finding(circle(20, 20, height(3)));
    const MRIFinding on4 = finding(circle(20, 20, height(4)));
    const MRIFinding alsoOn4 = finding(circle(21, 20, height(4), 3));
    const MRIFinding on5 = finding(circle(20, 20, height(5)));
    const MRIFinding on6 = finding(circle(20, 20, height(6)));
    // Spans x from 27 to 37 while the circle on slice 4 spans 15 to 25, so their projections are
    // disjoint.
    const MRIFinding besideOn5 = finding(circle(32, 20, height(5)));
    // Lies at 7 mm, halfway between slice 4 at 6 mm and slice 5 at 8 mm.
    const MRIFinding between = finding(circle(20, 20, height(4) + 1));
    // Two vertices lie on slice 4 and the third 0.5 mm above it, so checking the first vertex
    // alone would miss the tilt.
    const MRIFinding tilted = finding({{15, 15, height(4)}, {25, 15, height(4)}, {20, 25, height(4) + 0.5}});
    // Column centres end at x = 39. An excess of 2e-7 is refused here, while 5e-8 is accepted in
    // the tolerance test below, so the limit lies between the two.
    const MRIFinding pastTheGrid = finding({{35, 35, height(5)}, {39 + 2e-7, 35, height(5)}, {37, 38, height(5)}});
    // The first vertex sits exactly on the voxel without a value; the other two lie on valid data.
    const MRIFinding onMissingData = finding({{30, 30, height(5)}, {34, 30, height(5)}, {32, 33, height(5)}});
    // The two C shapes overlap in projection and so pass the overlap check. They are refused
    // later, because openings on opposite sides leave no band without folds. A quarter turn
    // between them is still joined, as a later test shows.
    const MRIFinding openRightOn4 = finding(arc(20, 20, height(4), 0));
    const MRIFinding openLeftOn5 = finding(arc(20, 20, height(5), std::numbers::pi));
    const MRIFinding otherSeries = finding(circle(20, 20, height(5)), kSeries + " ");

    DICOMVolume flat = upVolume();
    // With the slice step laid along a row, neighbouring slices have no distance across their
    // plane.
    flat.zStep = flat.xStep;
    DICOMVolume far = upVolume();  // the same grid a million millimetres away
    // Near 1e6 neighbouring floats are 0.0625 apart, so x = 1000020.3 would be stored as
    // 1000020.3125. The contours are valid in double but too coarse for a float mesh.
    far.origin = far.origin + DICOMVector(1e6, 0, 0);
    const MRIFinding farOn4 = finding(circle(1e6 + 20.3, 20, height(4)));
    const MRIFinding farOn5 = finding(circle(1e6 + 20.3, 20, height(5)));

    // The last two members have defaults, so a row names a volume or series only when it departs
    // from the usual one. The address stays valid because upVolume() returns a static object.
    struct Case {
        const char* name;
        std::vector<MRIFinding> contours;
        std::string expected;
        const DICOMVolume* volume = &upVolume();
        std::string series = kSeries;
    };
    // Several rows list their contours out of order. Given 6, 3, 4, the refusal must name slice 5
    // as missing, which requires sorting before the search for gaps. In the blank series row the
    // contours themselves are sound and only the requested series is at fault.
    const Case cases[] = {
        {"one contour", {on4}, "Выберите контуры одного очага минимум на двух соседних исходных срезах МРТ."},
        {"blank series", {on4, on5}, "Все контуры должны принадлежать выбранной серии МРТ.", &upVolume(), " \n"},
        {"another series", {on4, otherSeries}, "Все контуры должны принадлежать выбранной серии МРТ."},
        {"no slice distance", {on4, on5}, "Не удалось определить расстояние между плоскостями МРТ.", &flat},
        {"slices 3, 4 and 6",
         {on6, on3, on4},
         "Пропущен исходный срез 5. Добавьте контур или выберите непрерывный ряд срезов."},
        {"two contours on slice 4",
         {on3, on4, alsoOn4, on5},
         "На срезе 4 выбрано несколько контуров. Оставьте один контур очага."},
        {"side by side",
         {on4, besideOn5},
         "Проекции контуров на срезах 4 и 5 не перекрываются. Проверьте выбор одного очага."},
        {"a C opening the other way", {openRightOn4, openLeftOn5}, kFold},
        {"between two slices",
         {between, on5},
         "Обведите очаг на исходном срезе МРТ. Косые и промежуточные плоскости для соединения не подходят."},
        {"on a tilted plane",
         {tilted, on5},
         "Обведите очаг на исходном срезе МРТ. Косые и промежуточные плоскости для соединения не подходят."},
        {"past the last column", {on4, pastTheGrid}, "Точка контура выходит за пределы исходной сетки МРТ."},
        {"on missing data", {on4, onMissingData}, "Точка контура попала в область с отсутствующими данными МРТ."},
        {"single precision too coarse",
         {farOn4, farOn5},
         "Точности координат недостаточно для отображения исходной разметки МРТ.",
         &far},
    };
    // The name printed with a failure identifies the row, and EXPECT lets the remaining rows run.
    for (const Case& c : cases) EXPECT_EQ(refusal(c.contours, *c.volume, c.series), c.expected) << c.name;
}

TEST(ContourStack, JoinsConcaveContoursThatTurnByAQuarter) {
    const MRIContourStack stack = MRIContourStack::build(
        upVolume(), kSeries,
        {finding(arc(20, 20, height(4), 0)), finding(arc(20, 20, height(5), std::numbers::pi / 2))});
    // 18 + 18 edges, one triangle for each, so the count is the same rule as for circles although
    // the outlines are concave.
    EXPECT_EQ(stack.mesh.triangleCount(), 36u);
}

TEST(ContourStack, AcceptsAContourOnTheLastColumnWithinTheGridTolerance) {
    // The vertex is 5e-8 past the last column, the kind of excess that rounding leaves, and must
    // not cost the user the contour.
    const MRIFinding edge = finding({{35, 35, height(5)}, {39 + 5e-8, 35, height(5)}, {37, 38, height(5)}});
    const MRIFinding below = finding({{35, 35, height(4)}, {39, 35, height(4)}, {37, 38, height(4)}});
    EXPECT_EQ(refusal({below, edge}), "lofted");
}

TEST(ContourStack, StopsBeforeTheNextBandWhenCancelled) {
    std::stop_source stop;
    // The stop is requested before the build starts. Two contours make a single band, so the token
    // has to be read even when no second band follows, and the build must end by an exception
    // instead of returning a stack.
    stop.request_stop();
    EXPECT_THROW(MRIContourStack::build(upVolume(), kSeries,
                                        {finding(circle(20, 20, height(4))), finding(circle(20, 20, height(5)))},
                                        stop.get_token()),
                 Cancelled);
}

}  // namespace varnholt
