// Placing a record's points on the body surface: each test of the point rule failing on
// its own, for anchors on the surface (made here from the stand-in's float vertices, the
// position in double) and on the known context layers, and the record-wide refusals.
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anatomy_atlas_constants.h"
#include "pain_atlas_fixture.h"

namespace varnholt {

namespace {

using pain_test::painAtlas;
using Anchor = PainHistory::Anchor;
using Binding = PainAtlas::Binding;

// Must stay below the surface's 203,382 triangles, because onTriangle reads the index list at this
// number without a range check.
constexpr std::int64_t kTriangle = 100'000;
// Three different weights, so that swapping two corners would move the point. They sum to 1 and
// lie strictly inside the triangle.
const std::vector<double> kWeights{0.2, 0.3, 0.5};

/// The recorded position of a point at `weights` of surface triangle `t`, in double from
/// the surface's floats.
std::vector<double> onTriangle(std::int64_t t, const std::vector<double>& weights) {
    // Precondition: `t` is a triangle of the surface and `weights` has three entries, since
    // nothing here checks either.
    const AnatomyGeometry& surface = painAtlas().surface();
    std::vector<double> position(3);
    for (int axis = 0; axis < 3; ++axis) {
        // The sum is kept in double and is not rounded to float. Triangle t owns the indices 3t to
        // 3t + 2, so triangle 5 reads entries 15, 16 and 17, and each one names a vertex whose
        // coordinate on this axis is weighted.
        double sum = 0.0;
        for (int corner = 0; corner < 3; ++corner)
            sum += weights[corner] * static_cast<double>(surface.positions[surface.indices[3 * t + corner]][axis]);
        position[axis] = sum;
    }
    return position;
}

// The position is computed from the same triangle and weights, so the result agrees with itself
// for any valid arguments. A test that wants a disagreement has to edit the anchor afterwards.
Anchor surfaceAnchor(std::int64_t t = kTriangle, const std::vector<double>& weights = kWeights) {
    // The initialiser is positional: kind, mesh, digest, model version, coordinate space,
    // triangle, weights, position. Several neighbours are strings, so exchanging two of them would
    // still compile.
    return {"surface_triangle",
            "FJ2810",
            std::string(kAtlasSurfaceSHA256),
            "4.0-partof-obj99",
            "bodyparts3d-source-xyz",
            t,
            weights,
            onTriangle(t, weights)};
}

/// An anchor on the context layer `layer` of the table (0: the first of "bones") at the
/// middle of the surface's box.
Anchor contextAnchor(std::size_t layer = 0, std::int64_t triangle = 7) {
    // The index is not checked. The cases use 0 and 17.
    const AtlasContextLayer& known = kAtlasContextLayers[layer];
    const std::string digest(known.sha256);
    // This point has nothing to do with the triangle or the weights. It is still expected to be
    // placed, because a context anchor is taken at its recorded position.
    std::vector<double> middle(3);
    for (int axis = 0; axis < 3; ++axis)
        middle[axis] = (static_cast<double>(painAtlas().lower()[axis]) + painAtlas().upper()[axis]) / 2;
    // The version repeats the first 16 characters of the digest, so both have to come from the
    // same layer. Changing only one of them in a case breaks that link.
    return {"context_triangle",
            "ombrisk.context." + std::string(known.system),
            digest,
            "context-" + digest.substr(0, 16),
            "bodyparts3d-source-xyz",
            triangle,
            kWeights,
            middle};
}

// Builds a record that passes the record-wide checks, so whether a point is placed depends on its
// anchor alone. The structure ID matters too: with another one of the same family, surface anchors
// are dropped.
PainHistory::Frame frameOf(std::vector<std::optional<Anchor>> anchors) {
    PainHistory::Frame frame;
    frame.details.id = "5f0c1d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5f";
    frame.details.kind = "map_version";
    frame.snapshot.structureId = "ob.bp3d4.FMA7163";
    PainHistory::Geometry geometry;
    geometry.version = 1;
    // An empty anchor still adds a point, which keeps point i matched to anchor i and lets tests
    // look up marks by position.
    for (std::optional<Anchor>& anchor : anchors) {
        PainHistory::Point point;
        point.anchor = std::move(anchor);
        geometry.points.push_back(std::move(point));
    }
    frame.snapshot.geometry = std::move(geometry);
    return frame;
}

// Runs a single anchor through marks(). An empty result means the point was dropped, while a wrong
// number of entries throws, since a gtest ASSERT cannot be used in a function that returns a
// value.
std::optional<PainAtlas::Mark> markOf(std::optional<Anchor> anchor) {
    const std::vector<std::optional<PainAtlas::Mark>> marks = painAtlas().marks(frameOf({std::move(anchor)}));
    if (marks.size() != 1) throw std::logic_error("one point, one entry");
    return marks.front();
}

// Rounds each coordinate to float, as a mark holds it. Meant for positions that were placed: a
// double beyond float's range has no defined conversion.
AtlasPoint single(const std::vector<double>& position) {
    return {static_cast<float>(position[0]), static_cast<float>(position[1]), static_cast<float>(position[2])};
}

/// A surface triangle with a corner on the box's face of `axis` (the upper one or the
/// lower one), and that corner's number.
std::pair<std::int64_t, int> triangleOnTheBox(int axis, bool upper) {
    // Scans the index list, not the vertex list, because the caller needs a triangle that uses the
    // vertex.
    const AnatomyGeometry& surface = painAtlas().surface();
    // Compared with == on purpose: the box's faces are expected to be exact vertex coordinates,
    // with no tolerance. A hit at entry 17 gives triangle 17 / 3 = 5 and corner 17 % 3 = 2.
    const float face = upper ? painAtlas().upper()[axis] : painAtlas().lower()[axis];
    for (std::size_t at = 0; at < surface.indices.size(); ++at)
        if (surface.positions[surface.indices[at]][axis] == face)
            return {static_cast<std::int64_t>(at / 3), static_cast<int>(at % 3)};
    throw std::logic_error("the box is not the vertices' box");
}

// The anchor is a function, not a value, because the table is built during static initialisation.
// Making the anchors there would read the bundled files before any test runs, and a failure would
// not belong to a test.
struct PointCase {
    const char* name;
    std::function<std::optional<Anchor>()> anchor;
    // Empty when the point must be dropped, otherwise the binding its mark must carry.
    std::optional<Binding> expected;
};

class PainAtlasPointRule : public ::testing::TestWithParam<PointCase> {};

// The ASSERT on has_value comes first, so that the expected binding can be dereferenced below. The
// early return matters as well: for a dropped point the anchor itself may be empty, as in
// NoAnchor.
TEST_P(PainAtlasPointRule, PlacesOrDropsThePoint) {
    const std::optional<Anchor> anchor = GetParam().anchor();
    const std::optional<PainAtlas::Mark> mark = markOf(anchor);
    ASSERT_EQ(mark.has_value(), GetParam().expected.has_value());
    if (!mark) return;
    EXPECT_EQ(mark->binding, *GetParam().expected);
    // Always the recorded position, never the reconstruction.
    EXPECT_EQ(mark->xyz, single(anchor->position));
}

// Wraps one edit of a valid surface anchor. The edit runs after the position was computed, so
// changing the triangle or the weights here leaves the old position in place. Cases that need a
// matching position pass their weights to surfaceAnchor instead.
template <typename Change>
std::function<std::optional<Anchor>()> surfaceWith(Change change) {
    // Captured by value, since the returned function outlives this call.
    return [change] {
        Anchor anchor = surfaceAnchor();
        change(anchor);
        return std::optional(anchor);
    };
}

// The same for a context anchor. As its position is not tied to the triangle, weights or
// coordinates can be changed without also causing a mismatch with a reconstruction.
template <typename Change>
std::function<std::optional<Anchor>()> contextWith(Change change) {
    return [change] {
        Anchor anchor = contextAnchor();
        change(anchor);
        return std::optional(anchor);
    };
}

/// A context anchor on the box's corner, or `offset` beyond it on one axis.
std::function<std::optional<Anchor>()> contextAtCorner(bool upper, int axis, double offset) {
    // The corner's floats widen to double exactly, so an offset of 0 lies precisely on the box,
    // which must count as inside. The sign always points outwards: 0.01 gives upper + 0.01 or
    // lower - 0.01.
    return contextWith([=](Anchor& a) {
        const AtlasPoint& corner = upper ? painAtlas().upper() : painAtlas().lower();
        a.position = {corner[0], corner[1], corner[2]};
        a.position[axis] += upper ? offset : -offset;
    });
}

/// A surface anchor whose recorded position is `offset` away from its reconstruction on `axis`.
std::function<std::optional<Anchor>()> surfaceOff(int axis, double offset) {
    // The cases use 0.0009, which is accepted, and 0.0011, which is refused, so they enclose the
    // tolerance from both sides. One case goes in the negative direction, which a comparison
    // without an absolute value would miss.
    return surfaceWith([=](Anchor& a) { a.position[axis] += offset; });
}

// All the weight goes to the corner found on the face, so the position is that vertex itself, 1·x
// + 0 + 0. It checks that a surface point exactly on the box's face is kept.
std::function<std::optional<Anchor>()> surfaceOnBox(int axis, bool upper) {
    return [=] {
        const auto [t, corner] = triangleOnTheBox(axis, upper);
        std::vector<double> weights(3, 0.0);
        weights[corner] = 1.0;
        return std::optional(surfaceAnchor(t, weights));
    };
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 203,382, so the last valid triangle is 203,381. Both sides of that limit are tested.
const std::int64_t kSurfaceTriangles = 610'146 / 3;

// The unchanged anchors come first and are accepted, which is what gives the refusals below their
// meaning. To cover a new rule, start from one of them and break only that rule. The name becomes
// part of the gtest name, so it must be unique and made of letters, digits or underscores.
const PointCase kPointCases[] = {
    {"SurfaceAnchor", surfaceWith([](Anchor&) {}), Binding::reconstructed},
    {"SurfaceAnchorOfTheSecondDigest",
     surfaceWith([](Anchor& a) { a.meshSha256 = std::string(kAtlasSurfaceSecondSHA256); }), Binding::reconstructed},
    {"ContextAnchor", contextWith([](Anchor&) {}), Binding::recorded},
    {"ContextAnchorOfTheLastLayer", [] { return std::optional(contextAnchor(17)); }, Binding::recorded},
    {"NoAnchor", [] { return std::optional<Anchor>(); }, std::nullopt},
    {"AnotherCoordinateSpace", surfaceWith([](Anchor& a) { a.coordinateSpace = "bodyparts3d-source-zyx"; }),
     std::nullopt},
    {"NegativeTriangle", contextWith([](Anchor& a) { a.triangle = -1; }), std::nullopt},
    // Weights.
    {"WeightsOnOneCorner",
     [] {
         // Zero and one are allowed as weights; the point is then the triangle's third corner.
         return std::optional(surfaceAnchor(kTriangle, {0, 0, 1}));
     },
     Binding::reconstructed},
    {"WeightsSummingTooHigh",
     [] {
         // The sum is 1.000002. The position is built from the same weights, so it cannot be the
         // reason for the refusal.
         return std::optional(surfaceAnchor(kTriangle, {0.5, 0.5, 0.000002}));
     },
     std::nullopt},
    {"WeightsSummingJustWithin",
     [] {
         // The sum is 1.0000009, so the accepted excess ends somewhere between this and the
         // 0.000002 of the case above.
         return std::optional(surfaceAnchor(kTriangle, {0.5, 0.5, 0.0000009}));
     },
     Binding::reconstructed},
    {"NegativeWeight",
     [] {
         // The sum is still 1 and no weight exceeds 1, which leaves the sign as the only fault.
         return std::optional(surfaceAnchor(kTriangle, {-0.0001, 0.5001, 0.5}));
     },
     std::nullopt},
    {"WeightAboveOne", contextWith([](Anchor& a) {
         // With a sum of 1, a weight above 1 forces another below 0, so the two faults come
         // together here.
         a.barycentric = {1.0001, -0.0001, 0};
     }),
     std::nullopt},
    {"NaNWeight", contextWith([](Anchor& a) {
         // Every ordered comparison with NaN is false, so a check that only looks for weights
         // below 0 or above 1 would let it through.
         a.barycentric = {kNaN, 0.5, 0.5};
     }),
     std::nullopt},
    {"TwoWeights", contextWith([](Anchor& a) {
         // Both weights are in range and sum to 1, so only their number is wrong; the same holds
         // for the four quarters below.
         a.barycentric = {0.5, 0.5};
     }),
     std::nullopt},
    {"FourWeights", contextWith([](Anchor& a) {
         a.barycentric = {0.25, 0.25, 0.25, 0.25};
     }),
     std::nullopt},
    // Position and box.
    {"TwoCoordinates", contextWith([](Anchor& a) { a.position.pop_back(); }), std::nullopt},
    {"NaNCoordinate", contextWith([](Anchor& a) { a.position[1] = kNaN; }), std::nullopt},
    {"InfiniteCoordinate", contextWith([](Anchor& a) { a.position[2] = std::numeric_limits<double>::infinity(); }),
     std::nullopt},
    {"BeyondTheLargestFloat", contextWith([](Anchor& a) { a.position[0] = 1e300; }), std::nullopt},
    {"OnTheLowerCorner", contextAtCorner(false, 0, 0.0), Binding::recorded},
    {"OnTheUpperCorner", contextAtCorner(true, 0, 0.0), Binding::recorded},
    {"BelowTheBoxInX", contextAtCorner(false, 0, 0.01), std::nullopt},
    {"BelowTheBoxInY", contextAtCorner(false, 1, 0.01), std::nullopt},
    {"BelowTheBoxInZ", contextAtCorner(false, 2, 0.01), std::nullopt},
    {"AboveTheBoxInX", contextAtCorner(true, 0, 0.01), std::nullopt},
    {"AboveTheBoxInY", contextAtCorner(true, 1, 0.01), std::nullopt},
    {"AboveTheBoxInZ", contextAtCorner(true, 2, 0.01), std::nullopt},
    {"SurfaceVertexOnTheUpperXFace", surfaceOnBox(0, true), Binding::reconstructed},
    {"SurfaceVertexOnTheLowerZFace", surfaceOnBox(2, false), Binding::reconstructed},
    // Context layers.
    {"LastTriangleOfTheLayer", contextWith([](Anchor& a) { a.triangle = 894'248 - 1; }), Binding::recorded},
    {"TriangleCountOfTheLayer", contextWith([](Anchor& a) { a.triangle = 894'248; }), std::nullopt},
    {"LayerOfAnotherSystem", contextWith([](Anchor& a) { a.meshId = "ombrisk.context.nerves"; }), std::nullopt},
    {"UnknownLayerDigest", contextWith([](Anchor& a) { a.meshSha256 = std::string(64, 'b'); }), std::nullopt},
    {"LayerDigestInUpperCase", contextWith([](Anchor& a) {
         // The value stays the same in hexadecimal, so this shows that digests are compared as
         // text. The cast is needed because toupper is undefined for negative char values.
         for (char& c : a.meshSha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
     }),
     std::nullopt},
    {"LayerVersionOfFifteenCharacters", contextWith([](Anchor& a) { a.modelVersion.pop_back(); }), std::nullopt},
    {"LayerVersionOfTheSurface", contextWith([](Anchor& a) { a.modelVersion = "4.0-partof-obj99"; }), std::nullopt},
    {"SurfaceDigestOnAContextAnchor", contextWith([](Anchor& a) { a.meshSha256 = std::string(kAtlasSurfaceSHA256); }),
     std::nullopt},
    // Surface anchors.
    {"OffByLessThanATolerance", surfaceOff(0, 0.0009), Binding::reconstructed},
    {"OffInXByMore", surfaceOff(0, 0.0011), std::nullopt},
    {"OffInYByMore", surfaceOff(1, -0.0011), std::nullopt},
    {"OffInZByMore", surfaceOff(2, 0.0011), std::nullopt},
    {"LastSurfaceTriangle", [] { return std::optional(surfaceAnchor(kSurfaceTriangles - 1)); }, Binding::reconstructed},
    {"TriangleBeyondTheSurface", surfaceWith([](Anchor& a) { a.triangle = kSurfaceTriangles; }), std::nullopt},
    {"AnotherMesh", surfaceWith([](Anchor& a) { a.meshId = "FJ2811"; }), std::nullopt},
    {"AnotherModelVersion", surfaceWith([](Anchor& a) { a.modelVersion = "4.0-partof-obj98"; }), std::nullopt},
    {"LayerDigestOnASurfaceAnchor",
     surfaceWith([](Anchor& a) { a.meshSha256 = std::string(kAtlasContextLayers[0].sha256); }), std::nullopt},
    {"UnknownKind", surfaceWith([](Anchor& a) { a.kind = "vertex"; }), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(EachTest, PainAtlasPointRule, ::testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the record as a whole ----

/// A surface and a context point, each placed on its own.
PainHistory::Frame twoPointFrame() { return frameOf({surfaceAnchor(), contextAnchor()}); }

// The change is applied to a record whose two points are both placed, and the flags say which of
// them must survive it.
struct FrameCase {
    const char* name;
    std::function<void(PainHistory::Frame&)> change;
    bool surfacePlaced;
    bool contextPlaced;
};

class PainAtlasFrame : public ::testing::TestWithParam<FrameCase> {};

// A refused record still has one entry per point, only empty ones. The size is asserted before the
// entries are indexed.
TEST_P(PainAtlasFrame, GivesOneEntryPerPoint) {
    PainHistory::Frame frame = twoPointFrame();
    GetParam().change(frame);
    const std::vector<std::optional<PainAtlas::Mark>> marks = painAtlas().marks(frame);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].has_value(), GetParam().surfacePlaced);
    EXPECT_EQ(marks[1].has_value(), GetParam().contextPlaced);
}

// AsRecorded proves the starting record good. Most refusals drop both points, but a different
// structure of the same family drops the surface point alone.
const FrameCase kFrameCases[] = {
    {"AsRecorded", [](PainHistory::Frame&) {}, true, true},
    {"FemaleModel", [](PainHistory::Frame& f) { f.details.atlasModel = "female"; }, false, false},
    {"MaleModel", [](PainHistory::Frame& f) { f.details.atlasModel = "male"; }, true, true},
    {"NoStructure", [](PainHistory::Frame& f) { f.snapshot.structureId.reset(); }, false, false},
    {"StructureOfAnotherFamily", [](PainHistory::Frame& f) { f.snapshot.structureId = "ob.bp3d5.FMA7163"; }, false,
     false},
    // Of the same family but not the surface: the context layers still hold.
    {"AnotherStructureOfTheFamily", [](PainHistory::Frame& f) { f.snapshot.structureId = "ob.bp3d4.FMA5018"; }, false,
     true},
    {"PoseInAnotherModelFrame",
     [](PainHistory::Frame& f) {
         // The optional needs a Pose before its field can be set. PoseWithoutModelFrame shows that
         // a default Pose is accepted, so the refusal comes from the frame's name.
         f.snapshot.visualPose = PainHistory::Pose{};
         f.snapshot.visualPose->modelFrame = "ombrisk-display-xyz";
     },
     false, false},
    {"PoseInTheAtlasFrame",
     [](PainHistory::Frame& f) {
         f.snapshot.visualPose = PainHistory::Pose{};
         f.snapshot.visualPose->modelFrame = "bodyparts3d-source-xyz";
     },
     true, true},
    {"PoseWithoutModelFrame", [](PainHistory::Frame& f) { f.snapshot.visualPose = PainHistory::Pose{}; }, true, true},
};

INSTANTIATE_TEST_SUITE_P(Refusals, PainAtlasFrame, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without geometry there are no points to match, so the list is empty, unlike a refused record,
// which gives two empty entries.
TEST(PainAtlasMarks, AFrameWithoutDrawingHasNoEntries) {
    PainHistory::Frame frame = twoPointFrame();
    frame.snapshot.geometry.reset();
    frame.snapshot.invalidGeometry = true;
    EXPECT_TRUE(painAtlas().marks(frame).empty());
}

// Empty anchors stand at the start and between placed ones, so a list that skipped dropped points
// would have the wrong length and shift the rest. Triangles 5 and 6 differ so that exchanged
// entries show up.
TEST(PainAtlasMarks, EachEntryBelongsToItsPoint) {
    const std::vector<std::optional<PainAtlas::Mark>> marks =
        painAtlas().marks(frameOf({std::nullopt, contextAnchor(), surfaceAnchor(5), std::nullopt, surfaceAnchor(6)}));
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_FALSE(marks[0]);
    EXPECT_FALSE(marks[3]);
    // Asserted before the entries are dereferenced below.
    ASSERT_TRUE(marks[1] && marks[2] && marks[4]);
    EXPECT_EQ(marks[1]->binding, Binding::recorded);
    EXPECT_EQ(marks[2]->xyz, single(onTriangle(5, kWeights)));
    EXPECT_EQ(marks[4]->xyz, single(onTriangle(6, kWeights)));
}

}  // namespace

}  // namespace varnholt
