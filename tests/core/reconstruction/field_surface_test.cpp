// The field surfaces: request checks, empty results, the iso-surface of a ball (its
// place, the sphere it is cut to, which way it faces in right- and left-handed volumes,
// holes at missing data), the retry with coarser grids, label surfaces and their
// smoothing bounds, the fold repair, parallel against serial rows, cancellation.
#include <algorithm>
#include <bit>
#include <cstring>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "reconstruction/field_surface/display_surface.h"
#include "reconstruction/field_surface/field_grid.h"
#include "reconstruction/field_surface/field_layer_sampler.h"
#include "reconstruction/field_surface/field_mesh_finish.h"
#include "reconstruction/field_surface/field_source.h"
#include "reconstruction/field_surface/mesh_vector_math.h"
#include "reconstruction/field_surface/surface_net.h"
#include "field_volumes.h"
#include "reconstruction/mri_field_mesh.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"

namespace varnholt {

namespace {

// Matched in full, which tells a refused argument from a surface that was valid to ask for but
// needed too many triangles.
constexpr const char* kArgumentsInvalid = "Проверьте центр, радиус, порог интенсивности и размер сетки.";
constexpr const char* kMaskInvalid = "Проверьте размер маски и выбранные метки разметки.";
constexpr const char* kTriangleLimit = "Для поверхности нужен больший лимит треугольников.";
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kBallSize = 24;
// Off the voxel centres on all three axes, so the surface is not symmetric to the grid.
const DICOMVector kBallCenter{11.3, 11.6, 11.1};
constexpr double kBallRadius = 7;
// The ball's values fall by 1 per millimetre from kBallPeak at the centre, so this level is
// reached exactly 7 mm out. That known radius is what the surface tests measure against.
constexpr double kBallLevel = kBallPeak - kBallRadius;

// The reference runner: rows in rising order on the calling thread. It has the same signature as
// parallelRows, so both can be handed to the code under test, and it looks at the stop token
// before each row.
void serialRows(int rows, std::stop_token stop, const std::function<void(int)>& body) {
    for (int row = 0; row < rows; ++row) {
        throwIfStopped(stop);
        body(row);
    }
}

// Returns the refusal text, or an empty string when the call went through. Callers can therefore
// compare with "" to require success.
std::string failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "";
}

// Widens to double, so that the checks add no float rounding of their own.
DICOMVector point(MeshVector v) { return {v.x, v.y, v.z}; }

/// The largest distance of a vertex from the sphere of radius r round c.
double sphereError(const MRIFieldMesh& mesh, const DICOMVector& c, double r) {
    // The absolute value catches vertices on either side of the sphere. An empty mesh gives 0 and
    // would pass an upper bound, so callers first assert a minimum triangle count.
    double largest = 0;
    for (const MeshVector& v : mesh.vertices) largest = std::max(largest, std::abs((point(v) - c).length() - r));
    return largest;
}

double farthest(const MRIFieldMesh& mesh, const DICOMVector& c) {
    // Like sphereError this is 0 for an empty mesh, so a bound on it means something only after a
    // check that there are triangles.
    double largest = 0;
    for (const MeshVector& v : mesh.vertices) largest = std::max(largest, (point(v) - c).length());
    return largest;
}

/// How many triangles wind counter-clockwise seen from outside a ball round c, and how many clockwise.
std::pair<int, int> facing(const MRIFieldMesh& mesh, const DICOMVector& c) {
    int outward = 0, inward = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const DICOMVector a = point(mesh.vertices[mesh.indices[t]]);
        const DICOMVector b = point(mesh.vertices[mesh.indices[t + 1]]);
        const DICOMVector d = point(mesh.vertices[mesh.indices[t + 2]]);
        // The face normal, from the winding, is compared with the direction from c to the
        // triangle's centre. A triangle without area gives 0 and is counted as inward, so an
        // inward count of 0 also rules out degenerate triangles.
        const double side = (b - a).cross(d - a).dot((a + b + d) / 3 - c);
        (side > 0 ? outward : inward)++;
    }
    return {outward, inward};
}

/// Whether every normal is a unit vector pointing away from c.
bool normalsPointAway(const MRIFieldMesh& mesh, const DICOMVector& c) {
    // Must come before the loop, which reads normals by vertex index.
    if (mesh.normals.size() != mesh.vertices.size()) return false;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const DICOMVector n = point(mesh.normals[v]);
        if (std::abs(n.length() - 1) > 1e-5 || n.dot(point(mesh.vertices[v]) - c) <= 0) return false;
    }
    return true;
}

bool indicesValid(const MRIFieldMesh& mesh) {
    // Both conditions are needed: a multiple of three lets triangles be read in threes, and the
    // bound keeps them inside the vertex list.
    return mesh.indices.size() % 3 == 0 &&
           std::all_of(mesh.indices.begin(), mesh.indices.end(), [&](uint32_t i) { return i < mesh.vertices.size(); });
}

const DICOMVolume& ball() {
    // Built once and shared; the tests read it and do not change it.
    static const DICOMVolume volume = ballVolume(kBallSize, kBallCenter);
    return volume;
}

// The default radius of 20 mm encloses the whole 7 mm ball, so the surface stays closed unless a
// test asks for less.
MRIFieldMesh ballSurface(int resolution, int limit = 120000, double radius = 20) {
    return MRIFieldMesh::build(ball(), kBallCenter, radius, kBallLevel, resolution, limit);
}

}  // namespace

TEST(FieldSurfaceTest, TriangleCountIgnoresATrailingPartialTriangle) {
    MRIFieldMesh mesh;
    // Seven indices hold two whole triangles; 7 / 3 rounds down and the last index is ignored.
    mesh.indices = {0, 1, 2, 0, 2, 3, 1};
    EXPECT_EQ(mesh.triangleCount(), 2u);
}

TEST(FieldSurfaceTest, RequestsOutsideTheLimitsAreRefused) {
    struct Case {
        const char* name;
        DICOMVector center;
        double radius;
        double level;
        int resolution;
        int limit;
        bool refused;
    };
    const DICOMVector c = kBallCenter;
    // Rows come in pairs on either side of a limit, such as resolution 3 and 4 or 128 and 129. The
    // value 1e39 is finite in double but above the float maximum of about 3.4e38, so it would turn
    // infinite once stored in a vertex. NaN fails every ordered comparison, so a check that looked
    // only for values too small or too large would let it through.
    const Case cases[] = {
        {"largest radius", c, 2000, kBallLevel, 32, 120000, false},
        {"zero radius", c, 0, kBallLevel, 32, 120000, true},
        {"negative radius", c, -5, kBallLevel, 32, 120000, true},
        {"infinite radius", c, kInf, kBallLevel, 32, 120000, true},
        {"radius above 2000", c, 2000.000001, kBallLevel, 32, 120000, true},
        {"NaN radius", c, std::nan(""), kBallLevel, 32, 120000, true},
        {"resolution 3", c, 10, kBallLevel, 3, 120000, true},
        {"resolution 4", c, 10, kBallLevel, 4, 120000, false},
        {"resolution 128", c, 10, kBallLevel, 128, 120000, false},
        {"resolution 129", c, 10, kBallLevel, 129, 120000, true},
        {"limit 1", c, 10, kBallLevel, 32, 1, true},
        {"limit 2", c, 10, kBallLevel, 32, 2, false},
        {"limit 120000", c, 10, kBallLevel, 32, 120000, false},
        {"limit 120001", c, 10, kBallLevel, 32, 120001, true},
        {"level finite as double only", c, 10, 1e39, 32, 120000, true},
        {"infinite level", c, 10, kInf, 32, 120000, true},
        {"centre not finite", {c.x, std::nan(""), c.z}, 10, kBallLevel, 32, 120000, true},
        {"centre finite as double only", {1e39, c.y, c.z}, 10, kBallLevel, 32, 120000, true},
    };
    for (const Case& t : cases) {
        const std::string message =
            failure([&] { (void)MRIFieldMesh::build(ball(), t.center, t.radius, t.level, t.resolution, t.limit); });
        // An accepted request may still fail for another reason: a limit of 2 triangles is a valid
        // argument, but the surface does not fit into it. So accepted rows only require that the
        // message is not the one for arguments.
        if (t.refused)
            EXPECT_EQ(message, kArgumentsInvalid) << t.name;
        else
            EXPECT_NE(message, kArgumentsInvalid) << t.name;
    }
}

TEST(FieldSurfaceTest, MaskAndLabelsAreChecked) {
    const std::vector<uint8_t> mask = ballMask(ball(), kBallCenter, 5, 3);
    // One voxel less than the volume: the mask is read by voxel index, so its size has to match
    // exactly.
    const std::vector<uint8_t> shorter(mask.begin(), mask.end() - 1);
    struct Case {
        const char* name;
        const std::vector<uint8_t>* mask;
        std::set<uint8_t> labels;
        bool refused;
    };
    // Label 0 is refused even beside a valid label, since it stands for the background.
    const Case cases[] = {
        {"background label with another", &mask, {0, 3}, true},
        {"no label", &mask, {}, true},
        {"mask one voxel short", &shorter, {3}, true},
        {"one label", &mask, {3}, false},
    };
    for (const Case& t : cases) {
        const std::string message =
            failure([&] { (void)MRIFieldMesh::build(ball(), kBallCenter, 10, *t.mask, t.labels, 24, 120000); });
        // Stricter than the argument test: an accepted row must build without any refusal.
        EXPECT_EQ(message, t.refused ? kMaskInvalid : "") << t.name;
    }
}

// A request that is valid but meets no surface gives an empty mesh and not an exception, so
// callers must be ready for a mesh without vertices.
TEST(FieldSurfaceTest, NothingToShowGivesTheEmptyMesh) {
    const std::vector<uint8_t> mask = ballMask(ball(), kBallCenter, 5, 3);
    struct Case {
        const char* name;
        std::function<MRIFieldMesh()> build;
    };
    // One and two absent labels are separate rows because only a single label has a bounding box,
    // so they reach the empty result by different paths. In the last row every point within 3 mm
    // of the centre is above the level met at 7 mm; there is no crossing inside, and the cutting
    // sphere itself must not appear as a surface.
    const Case cases[] = {
        {"single label absent", [&] { return MRIFieldMesh::build(ball(), kBallCenter, 10, mask, {4}, 24, 1000); }},
        {"two labels absent",
         [&] {
             return MRIFieldMesh::build(ball(), kBallCenter, 10, mask, {4, 5}, 24, 1000);
         }},
        {"crosshair far outside the volume",
         [&] {
             return MRIFieldMesh::build(ball(), {500, 0, 0}, 10, kBallLevel, 24, 1000);
         }},
        {"level above every value", [&] { return MRIFieldMesh::build(ball(), kBallCenter, 10, 101, 24, 1000); }},
        {"sphere between the ball's surface and its centre",
         [&] { return MRIFieldMesh::build(ball(), kBallCenter, 3, kBallLevel, 24, 1000); }},
    };
    for (const Case& t : cases) {
        const MRIFieldMesh mesh = t.build();
        EXPECT_TRUE(mesh.empty()) << t.name << ": " << mesh.vertices.size() << " vertices";
    }
}

TEST(FieldSurfaceTest, IsoSurfaceOfABallLiesOnItsSphereAndFacesOutwardInEveryFrame) {
    struct Case {
        const char* name;
        FieldAxes axes;
    };
    // Reversing one axis and moving the origin to 23 puts the same samples at the same places, but
    // makes the index axes left-handed. Triangles wound by index order alone would then face
    // inwards. The tilted frame also has unequal steps, so distances counted in voxels would miss
    // the sphere.
    const Case cases[] = {
        {"right-handed", {}},
        {"slices reversed (left-handed)", {{0, 0, 23}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
        {"columns reversed (left-handed)", {{23, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"tilted, anisotropic", {{0, 0, 0}, {0.9, 0, 0}, {0, 0.8, 0.1}, {0, -0.2, 1.1}}},
    };
    for (const Case& t : cases) {
        const DICOMVolume volume = ballVolume(kBallSize, kBallCenter, t.axes);
        // The 12 mm request encloses the 7 mm ball, so the surface is closed and can be checked
        // all round.
        const MRIFieldMesh mesh = MRIFieldMesh::build(volume, kBallCenter, 12, kBallLevel, 48, 120000);
        ASSERT_GT(mesh.triangleCount(), 500u) << t.name;
        EXPECT_TRUE(indicesValid(mesh)) << t.name;
        EXPECT_LT(sphereError(mesh, kBallCenter, kBallRadius), 0.05) << t.name;
        const auto [outward, inward] = facing(mesh, kBallCenter);
        // Fails on a single wrong triangle, which an average over the surface would hide.
        EXPECT_EQ(inward, 0) << t.name << ": " << outward << " triangles face outward";
        EXPECT_TRUE(normalsPointAway(mesh, kBallCenter)) << t.name;
        // Compaction keeps only used vertices.
        std::vector<bool> used(mesh.vertices.size());
        // An unused vertex stays false and fails the check below. The indices were checked above,
        // so the write stays in range.
        for (const uint32_t i : mesh.indices) used[i] = true;
        EXPECT_TRUE(std::all_of(used.begin(), used.end(), [](bool u) { return u; })) << t.name;
    }
}

TEST(FieldSurfaceTest, TheSurfaceIsCutToTheSphereRoundTheCrosshair) {
    // Set 6 mm above the ball's centre, the request sphere holds the top of the ball, 1 mm further
    // up, and leaves out most of the rest.
    const DICOMVector crosshair = kBallCenter + DICOMVector{0, 0, 6};
    const MRIFieldMesh mesh = MRIFieldMesh::build(ball(), crosshair, 5, kBallLevel, 40, 120000);
    ASSERT_GT(mesh.triangleCount(), 100u);
    // The small allowance covers vertices stored in float; apart from it the cut must be exact and
    // not end at the nearest grid cell.
    EXPECT_LE(farthest(mesh, crosshair), 5 + 1e-5);
    // The vertices on the cut must still lie on the ball. A lid closing the opening along the
    // request sphere would bring in vertices well inside the ball and break this bound.
    EXPECT_LT(sphereError(mesh, kBallCenter, kBallRadius), 0.05);
}

TEST(FieldSurfaceTest, MissingValuesLeaveAHole) {
    const DICOMVolume volume = fieldVolume(kBallSize, kBallSize, kBallSize, [](int x, int y, int z) {
        // Values end at column 12, so the cut runs just past the ball's centre at x = 11.3 and a
        // good part of the surface remains.
        return x > 12 ? kNaN : static_cast<float>(kBallPeak - (DICOMVector(x, y, z) - kBallCenter).length());
    });
    const MRIFieldMesh whole = ballSurface(48);
    const MRIFieldMesh holed = MRIFieldMesh::build(volume, kBallCenter, 20, kBallLevel, 48, 120000);
    ASSERT_GT(holed.triangleCount(), 100u);
    // Same centre, radius, level and resolution for both meshes, so the missing half of the data
    // is the only cause of the smaller count.
    EXPECT_LT(holed.triangleCount(), whole.triangleCount());
    for (size_t v = 0; v < holed.vertices.size(); ++v) {
        // A cell with a NaN corner gets no vertex, so nothing may reach beyond the last column
        // with values. Finite normals show that no NaN entered the sums at the rim.
        EXPECT_LE(holed.vertices[v].x, 12.0f) << v;
        EXPECT_TRUE(std::isfinite(lengthSquared(holed.normals[v]))) << v;
    }
}

TEST(FieldSurfaceTest, GridSamplesBlendAlongXThenYThenZInDoubleRoundedToFloat) {
    // Uneven values with missing voxels on a tilted, anisotropic volume; grids of
    // several sizes put ticks on voxels (weight 0, whose NaN neighbours must not leak
    // in) and between them.
    const FieldAxes axes{{3, -2, 1}, {0.7, 0.1, 0}, {-0.1, 0.8, 0}, {0, 0.2, 1.3}};
    const DICOMVolume volume = fieldVolume(
        19, 17, 13,
        [](int x, int y, int z) {
            // Scatters missing voxels over the volume, roughly one in 23, so they meet ticks on
            // voxels as well as between them.
            if ((x * 7 + y * 3 + z * 5) % 23 == 0) return kNaN;
            return static_cast<float>(std::sin(x * 0.9 + y * 0.37) * 50 + z * 3.3 + 0.1 * x * y);
        },
        axes);
    const std::vector<float>& v = *volume.values;
    // Given in voxel coordinates and turned into a point, which keeps the grid centre inside the
    // tilted volume.
    const DICOMVector center = voxelPoint(volume, 9.2, 8.1, 6.3);
    for (const auto& [radius, cells] : {std::pair{6.0, 4}, {6.0, 9}, {6.0, 37}, {20.0, 12}, {20.0, 18}, {20.0, 36}}) {
        const std::optional<FieldGrid> grid = FieldGrid::make(volume, center, radius, cells, std::nullopt);
        // FieldGrid::make gives an optional, which must hold a grid before it is read. The last
        // argument, nullopt, sets no label box, so the grid spans the sphere.
        ASSERT_TRUE(grid) << cells;
        // The reference is written out plainly, one value at a time, to check the sampler that
        // fills whole layers. The tick's index and the row offset are added directly, so ticks
        // hold offsets into the value array with the strides already applied.
        const auto x = [&](const FieldAxis::Tick& t, std::ptrdiff_t row) {
            const float a = v[static_cast<size_t>(t.index + row)];
            // Needed for correctness and not for speed: 0 · NaN is NaN, so blending with weight 0
            // would wipe out a valid voxel beside a missing one.
            if (t.weight == 0) return a;
            // Each step is rounded to float before the next one uses it. Keeping double up to the
            // end would differ in the last bits from what the test expects.
            return static_cast<float>((1 - t.weight) * a + t.weight * v[static_cast<size_t>(t.next + row)]);
        };
        const auto xy = [&](const FieldAxis::Tick& tx, const FieldAxis::Tick& ty, std::ptrdiff_t slice) {
            const float a = x(tx, ty.index + slice);
            if (ty.weight == 0) return a;
            // The second row is read only when it has weight, so a missing value there cannot
            // spoil a tick that lies on a row.
            return static_cast<float>((1 - ty.weight) * a + ty.weight * x(tx, ty.next + slice));
        };
        // One sampler serves all layers of a grid in rising order, as a surface build would walk
        // them, so state carried from one layer to the next is tested as well.
        FieldLayerSampler<FieldVolumeValues> sampler(*grid, FieldVolumeValues{v.data()});
        std::vector<float> layer(grid->x.ticks.size() * grid->y.ticks.size());
        int differences = 0;
        for (int k = 0; k < grid->z.count(); ++k) {
            sampler.layer(k, layer.data());
            const FieldAxis::Tick& tz = grid->z.ticks[static_cast<size_t>(k)];
            size_t n = 0;
            for (const FieldAxis::Tick& ty : grid->y.ticks)
                for (const FieldAxis::Tick& tx : grid->x.ticks) {
                    float expected = xy(tx, ty, tz.index);
                    if (tz.weight != 0)
                        expected = static_cast<float>((1 - tz.weight) * expected + tz.weight * xy(tx, ty, tz.next));
                    // Bits are compared because NaN is unequal to itself, and a plain comparison
                    // would report each missing sample as an error. The counter n follows the
                    // layout of a layer, with x running fastest.
                    differences += std::bit_cast<uint32_t>(expected) != std::bit_cast<uint32_t>(layer[n++]);
                }
        }
        // A count of differences gives one line of output for a grid instead of thousands.
        EXPECT_EQ(differences, 0) << cells << " cells";
    }
}

TEST(FieldSurfaceTest, CellVertexIsTheMeanOfTheEdgeCrossingsKeptOffTheCorners) {
    struct Case {
        const char* name;
        std::array<float, 8> values;
        double level;
        double margin;
        std::optional<std::array<double, 3>> expected;
    };
    // In the first row three edges leave the inside corner and each is crossed at its middle:
    // (0.5, 0, 0), (0, 0.5, 0) and (0, 0, 0.5) average to 1/6 on each axis. A corner equal to the
    // level counts as inside, so at level 1 the crossings fall on the corner itself, and a margin
    // of 0.01 moves each of them to 0.01 along its edge. With the bottom face inside, the four
    // upright edges are crossed at (2 − 1.5) / 2 = 0.25.
    const Case cases[] = {
        {"one corner inside, crossings at the middle", {1, 0, 0, 0, 0, 0, 0, 0}, 0.5, 0, {{1 / 6.0, 1 / 6.0, 1 / 6.0}}},
        {"crossing at the corner itself", {1, 0, 0, 0, 0, 0, 0, 0}, 1, 0, {{0, 0, 0}}},
        {"crossing kept off the corner by the margin",
         {1, 0, 0, 0, 0, 0, 0, 0},
         1,
         0.01,
         {{0.01 / 3, 0.01 / 3, 0.01 / 3}}},
        {"bottom face inside", {2, 2, 2, 2, 0, 0, 0, 0}, 1.5, 0, {{0.5, 0.5, 0.25}}},
        {"no corner inside", {0, 0, 0, 0, 0, 0, 0, 0}, 0.5, 0, std::nullopt},
        {"a NaN corner", {1, 0, 0, 0, 0, 0, 0, kNaN}, 0.5, 0, std::nullopt},
        {"an infinite corner", {1, 0, std::numeric_limits<float>::infinity(), 0, 0, 0, 0, 0}, 0.5, 0, std::nullopt},
    };
    for (const Case& t : cases) {
        const auto p = SurfaceNet::intersection(t.values, t.level, t.margin);
        // Stops the test on a mismatch, so below it p and the expected value are either both set
        // or both empty.
        ASSERT_EQ(p.has_value(), t.expected.has_value()) << t.name;
        if (!p) continue;
        for (size_t axis = 0; axis < 3; ++axis) EXPECT_NEAR((*p)[axis], (*t.expected)[axis], 1e-12) << t.name;
    }
}

TEST(FieldSurfaceTest, AnOverBudgetGridIsRetriedTwoThirdsAsFineDownToTwoCells) {
    // Each step is two thirds rounded down: 52 · 2 / 3 = 34.67 gives 34, then 22, 14, 9, 6, 4 and
    // 2.
    EXPECT_EQ(fieldCellSequence(52), (std::vector<int>{52, 34, 22, 14, 9, 6, 4, 2}));
    EXPECT_EQ(fieldCellSequence(78).front(), 78);
    EXPECT_EQ(fieldCellSequence(78)[1], 52);

    // A budget that exactly fits the grid of one attempt is first met by that attempt.
    for (const int cells : {34, 22, 14}) {
        const MRIFieldMesh direct = ballSurface(cells);
        const int limit = static_cast<int>(direct.triangleCount());
        const MRIFieldMesh retried = ballSurface(52, limit);
        EXPECT_EQ(retried, direct) << cells << " cells, " << limit << " triangles";
        // With one triangle less the same attempt no longer fits, and the result has to come from
        // a coarser grid.
        EXPECT_NE(ballSurface(52, limit - 1), direct) << cells << " cells";
    }
    // Two triangles are too few even for the last attempt, so the build ends in a refusal and not
    // in a truncated mesh.
    EXPECT_EQ(failure([] { (void)ballSurface(52, 2); }), kTriangleLimit);
}

TEST(FieldSurfaceTest, TheSingleLabelsBoxIsWidenedByAVoxel) {
    const DICOMVolume volume = fieldVolume(9, 7, 5, [](int, int, int) { return 0.0f; });
    // Voxel order of the mask: x runs fastest, then y, then z, with 9 × 7 voxels to a slice.
    const auto at = [](int x, int y, int z) { return static_cast<size_t>(x + 9 * (y + 7 * z)); };
    // Filled with label 1, which no row selects, so a search for any nonzero voxel would give the
    // whole volume.
    std::vector<uint8_t> mask(9 * 7 * 5, 1);
    // No single voxel holds all the extremes. Together they span x 3 to 6, y 1 to 4 and z 1 to 3,
    // and a voxel more on each side gives the expected 2 to 7, 0 to 5 and 0 to 4.
    mask[at(3, 2, 1)] = mask[at(6, 4, 1)] = mask[at(5, 1, 3)] = 4;  // the label's extremes
    mask[at(0, 0, 0)] = mask[at(8, 6, 4)] = 2;                      // another label at the corners
    struct Case {
        const char* name;
        std::set<uint8_t> labels;
        std::optional<std::vector<FieldRange>> bounds;
    };
    // The box is not clipped to the volume: for label 2 it runs from −1 to 9 although columns end
    // at 8, which leaves room for the surface to close at the border. An absent label gives an
    // empty list, meaning there is nothing to build, whereas nullopt means that no box applies and
    // the sphere is used.
    const Case cases[] = {
        {"one label", {4}, std::vector<FieldRange>{{2, 7}, {0, 5}, {0, 4}}},
        {"label at the volume's corners", {2}, std::vector<FieldRange>{{-1, 9}, {-1, 7}, {-1, 5}}},
        {"label absent", {3}, std::vector<FieldRange>{}},
        {"two labels", {2, 4}, std::nullopt},
    };
    for (const Case& t : cases) {
        // Filled by hand with the labels but without the lookup table, so the bounds must follow
        // from the mask and the label set.
        FieldSource source;
        source.volume = &volume;
        source.mask = &mask;
        source.labels = t.labels;
        EXPECT_EQ(source.maskBounds(), t.bounds) << t.name;
    }
    // Without a mask there is no label to bound, and an intensity surface uses the whole sphere.
    FieldSource intensity;
    intensity.volume = &volume;
    EXPECT_EQ(intensity.maskBounds(), std::nullopt);
}

TEST(FieldSurfaceTest, ASingleLabelGridCoversItsBoxOneAndAHalfTimesAsFine) {
    const std::vector<uint8_t> mask = ballMask(ball(), kBallCenter, 5, 3);
    const auto build = [&](int resolution, int limit, std::set<uint8_t> labels) {
        return MRIFieldMesh::build(ball(), kBallCenter, 10, mask, labels, resolution, limit);
    };
    // Resolution 52 starts at 78 cells; its second attempt is the 52-cell grid that
    // resolution 35 starts with.
    const MRIFieldMesh second = build(35, 120000, {3});
    const MRIFieldMesh first = build(52, 120000, {3});
    ASSERT_GT(first.triangleCount(), second.triangleCount());
    // The limit equals the count of the 52-cell grid. The 78-cell attempt exceeds it, so the retry
    // must land on exactly the other mesh.
    EXPECT_EQ(build(52, static_cast<int>(second.triangleCount()), {3}), second);
    // With two labels selected the grid spans the sphere, not the label's box.
    EXPECT_LT(build(52, 120000, {3, 4}).triangleCount(), first.triangleCount());
}

TEST(FieldSurfaceTest, LabelSurfaceIsSmoothedWithinTheSphere) {
    const std::vector<uint8_t> mask = ballMask(ball(), kBallCenter, 6, 7);
    for (const double radius : {20.0, 4.5}) {
        // For the small radius the crosshair moves 5 mm up, so the 4.5 mm sphere cuts the 6 mm
        // ball. The large radius leaves the ball whole.
        const DICOMVector crosshair = kBallCenter + DICOMVector{0, 0, radius < 10 ? 5.0 : 0.0};
        const MRIFieldMesh mesh = MRIFieldMesh::build(ball(), crosshair, radius, mask, {7}, 40, 120000);
        ASSERT_GT(mesh.triangleCount(), 100u) << radius;
        EXPECT_TRUE(indicesValid(mesh));
        // Smoothing moves vertices after the cut, so it could carry rim vertices out of the sphere
        // again. The bound shows that it is applied to the smoothed positions too.
        EXPECT_LE(farthest(mesh, crosshair), radius * (1 + 1e-6)) << radius;
        // The voxel staircase of a 6 mm ball, smoothed: within a voxel of the sphere.
        EXPECT_LT(sphereError(mesh, kBallCenter, 6), 1.0) << radius;
        // Facing and normals are checked on the closed surface, where the direction away from the
        // centre is the right one throughout.
        if (radius > 10) {
            EXPECT_EQ(facing(mesh, kBallCenter).second, 0);
            EXPECT_TRUE(normalsPointAway(mesh, kBallCenter));
        }
    }
}

TEST(FieldSurfaceTest, SmoothingMovesNoVertexFartherThanAllowed) {
    // Unsmoothed surfaces cut to a sphere, smoothed within that sphere: the whole ball,
    // and a cap of it whose rim Taubin steps pull outwards.
    const DICOMVector cap = kBallCenter + DICOMVector{0, 0, 5};
    // The crosshair and radius serve twice, for cutting the surface and for limiting the moves, so
    // that vertices start inside the sphere that bounds them.
    for (const auto& [crosshair, radius] : {std::pair{kBallCenter, 20.0}, std::pair{cap, 4.5}}) {
        // An iso-surface serves as input because its vertices lie on the ball unsmoothed, so the
        // distances below measure this one smoothing call.
        const MRIFieldMesh iso = MRIFieldMesh::build(ball(), crosshair, radius, kBallLevel, 40, 120000);
        const DisplaySurface surface(iso.indices, iso.vertices.size());
        const MeshVector center = meshVector(crosshair);
        // The smaller limit is met by more vertices than the larger one, which tests the cap and
        // the free move.
        for (const float maxMove : {0.05f, 0.3f}) {
            const std::vector<MeshVector> smoothed =
                surface.smoothed(iso.vertices, maxMove, center, static_cast<float>(radius));
            ASSERT_EQ(smoothed.size(), iso.vertices.size());
            int moved = 0;
            for (size_t v = 0; v < smoothed.size(); ++v) {
                const float distance = length(smoothed[v] - iso.vertices[v]);
                // Measured from the starting position, so the limit holds for the whole smoothing
                // and not for a single pass. The factor leaves room for float rounding.
                EXPECT_LE(distance, maxMove * 1.0001f) << v;
                // A vertex that stayed in place is left out of the sphere check and of the count
                // of moved vertices.
                if (distance == 0) continue;
                ++moved;
                EXPECT_LE(length(smoothed[v] - center), radius * 1.0001) << v;
            }
            // Without this, returning the input unchanged would meet both bounds and pass.
            EXPECT_GT(moved, static_cast<int>(smoothed.size()) / 2) << maxMove << " " << radius;
        }
    }
}

TEST(FieldSurfaceTest, SmoothingThatKeepsFoldingGivesBackTheUnsmoothedVertices) {
    // A fan of four triangles round vertex 4; Taubin steps move it and its rim.
    const std::vector<MeshVector> fan{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0.5f}};
    const std::vector<uint32_t> fanTriangles{4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    // A limit of 10 and a radius of 100 are far larger than the fan, so neither cap takes part and
    // only the folding decides.
    const std::vector<MeshVector> smoothFan =
        DisplaySurface(fanTriangles, fan.size()).smoothed(fan, 10, {2, 2, 0}, 100);
    // Shows that the fan alone does get smoothed, without which the last check would prove
    // nothing.
    EXPECT_NE(smoothFan, fan);
    // A triangle whose corners lie on one line counts as folded in every pass.
    std::vector<MeshVector> withLine = fan;
    // The three points share a line, so the triangle has no area and no normal direction that
    // could agree before and after a move.
    withLine.insert(withLine.end(), {{10, 0, 0}, {11, 0, 0}, {12, 0, 0}});
    std::vector<uint32_t> withLineTriangles = fanTriangles;
    withLineTriangles.insert(withLineTriangles.end(), {5, 6, 7});
    // The fallback covers the whole surface: the fan shares no vertex with the line, yet its
    // vertices come back unsmoothed as well.
    EXPECT_EQ(DisplaySurface(withLineTriangles, withLine.size()).smoothed(withLine, 10, {2, 2, 0}, 100), withLine);
}

TEST(FieldSurfaceTest, NeighbourMeansAndNormalsAddInTriangleOrder) {
    // Per vertex the sums must add the same terms in the same order as a walk over the
    // triangles that adds each triangle's terms to its three corners.
    const MRIFieldMesh mesh = ballSurface(40);
    const std::vector<MeshVector>& v = mesh.vertices;
    std::vector<MeshVector> means(v.size()), sums(v.size());
    std::vector<int> uses(v.size());
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // Each triangle gives a corner the two others, so round an inner vertex each neighbour is
        // added twice. The terms number twice the triangles: with 6 triangles there are 12, hence
        // the division by 2 · uses below.
        means[a] += v[b] + v[c];
        means[b] += v[c] + v[a];
        means[c] += v[a] + v[b];
        // Not normalised: its length is twice the triangle's area, so larger triangles weigh more
        // in the vertex normal.
        const MeshVector face = cross(v[b] - v[a], v[c] - v[a]);
        for (const uint32_t corner : {a, b, c}) {
            sums[corner] += face;
            ++uses[corner];
        }
    }
    for (size_t i = 0; i < v.size(); ++i) {
        // The means are multiplied by a reciprocal while the normals are divided by their length.
        // The two round differently, and since the comparison is exact, each must stay as it is.
        means[i] = means[i] * (1.0f / static_cast<float>(2 * uses[i]));
        const float size = length(sums[i]);
        sums[i] = {sums[i].x / size, sums[i].y / size, sums[i].z / size};
    }
    const DisplaySurface surface(mesh.indices, v.size());
    // Exact equality is meant: float addition depends on the order of the terms, so summing the
    // triangles in another order could change the last bits.
    EXPECT_EQ(surface.means(v), means);
    EXPECT_EQ(surface.normals(v, false), sums);
    // The finished mesh must carry the same normals, which shows that building a surface uses this
    // sum and no other.
    EXPECT_EQ(mesh.normals, sums);
}

/// A wavy sheet of columns × rows vertices from `first` on, its diagonals alternating;
/// its vertices are appended to v.
std::vector<uint32_t> wavySheet(std::vector<MeshVector>& v, uint32_t columns, uint32_t rows) {
    // Taken before the new vertices are appended, so the indices are right when v already holds
    // another piece.
    const auto first = static_cast<uint32_t>(v.size());
    for (uint32_t j = 0; j < rows; ++j)
        for (uint32_t i = 0; i < columns; ++i)
            v.push_back({i + 0.1f * std::sin(j * 0.7f), j * 1.1f, 3 * std::sin(i * 0.3f) * std::cos(j * 0.2f)});
    std::vector<uint32_t> triangles;
    for (uint32_t j = 0; j + 1 < rows; ++j)
        for (uint32_t i = 0; i + 1 < columns; ++i) {
            // The corners of one cell: a and b on row j, c and d above them on the next row.
            const uint32_t a = first + j * columns + i, b = a + 1, c = a + columns, d = c + 1;
            // The diagonal runs from a to d in one cell and from b to c in the next, like a
            // chessboard, so the number of triangles round a vertex varies. Both branches wind the
            // same way.
            if ((i + j) % 2 == 0)
                triangles.insert(triangles.end(), {a, b, d, a, d, c});
            else
                triangles.insert(triangles.end(), {a, b, c, b, d, c});
        }
    return triangles;
}

TEST(FieldSurfaceTest, LargeSurfacesSumInPartsInTriangleOrder) {
    // Sheets of 72 000 and 9 600 triangles are summed in parts of vertices on the row pool
    // (the smaller one only when smoothed), and one of 1 800 on the calling thread; every
    // runner must give the triangle walk's sums, and a surface made for normals only
    // (summed triangle by triangle below the largest size) the same normals.
    struct Sheet {
        uint32_t columns, rows;
    };
    // A sheet has 2 · (columns − 1) · (rows − 1) triangles, so 2 · 200 · 180 = 72 000, 2 · 80 · 60
    // = 9 600 and 2 · 30 · 30 = 1 800. If the size limits in the library change, these sizes must
    // be chosen anew to stay on their sides of them.
    for (const Sheet sheet : {Sheet{201, 181}, Sheet{81, 61}, Sheet{31, 31}}) {
        SCOPED_TRACE(testing::Message() << sheet.columns << " x " << sheet.rows);
        std::vector<MeshVector> v;
        const std::vector<uint32_t> triangles = wavySheet(v, sheet.columns, sheet.rows);
        // The plain walk over the triangles is the reference; the two surfaces below must match it
        // bit for bit, however the work is divided.
        std::vector<MeshVector> means(v.size());
        std::vector<int> uses(v.size());
        for (size_t t = 0; t < triangles.size(); t += 3) {
            const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            means[a] += v[b] + v[c];
            means[b] += v[c] + v[a];
            means[c] += v[a] + v[b];
            for (const uint32_t corner : {a, b, c}) ++uses[corner];
        }
        for (size_t i = 0; i < v.size(); ++i) means[i] = means[i] * (1.0f / static_cast<float>(2 * uses[i]));

        const DisplaySurface serial(triangles, v.size(), serialRows);
        const DisplaySurface pool(triangles, v.size(), parallelRows);
        EXPECT_EQ(serial.means(v), means);
        EXPECT_EQ(pool.means(v), means);
        // The serial result is the reference from here on; the neighbour means above tie it to the
        // triangle walk.
        const std::vector<MeshVector> normals = serial.normals(v, true);
        EXPECT_EQ(pool.normals(v, true), normals);
        // The last constructor argument, false, makes the surface for normals only; its normals
        // must not differ from those of a full one.
        EXPECT_EQ(DisplaySurface(triangles, v.size(), parallelRows, false).normals(v, true), normals);
        const std::vector<MeshVector> smoothed = serial.smoothed(v, 0.5f, {100, 100, 0}, 1000);
        // Makes sure the comparisons that follow are not between unchanged copies.
        EXPECT_NE(smoothed, v);
        EXPECT_EQ(pool.smoothed(v, 0.5f, {100, 100, 0}, 1000), smoothed);
        // Below the largest size a surface made for normals only smooths triangle by triangle.
        EXPECT_EQ(DisplaySurface(triangles, v.size(), serialRows, false).smoothed(v, 0.5f, {100, 100, 0}, 1000),
                  smoothed);
        // Moves capped by the step and by the sphere, in both walks.
        const std::vector<MeshVector> capped = serial.smoothed(v, 0.01f, {100, 100, 0}, 40);
        EXPECT_EQ(pool.smoothed(v, 0.01f, {100, 100, 0}, 40), capped);
        EXPECT_EQ(DisplaySurface(triangles, v.size(), serialRows, false).smoothed(v, 0.01f, {100, 100, 0}, 40),
                  capped);
    }

    // The first 2 000 triangles of the largest sheet are a small surface, summed on the calling thread.
    std::vector<MeshVector> v;
    const std::vector<uint32_t> triangles = wavySheet(v, 201, 181);
    // 6 000 indices are 2 000 triangles or 1 000 cells, the first five rows of cells. They touch 6
    // · 201 = 1 206 of the 36 381 vertices, so the two ways of summing must also agree on vertices
    // that no triangle uses.
    const std::vector<uint32_t> few(triangles.begin(), triangles.begin() + 6000);
    EXPECT_EQ(DisplaySurface(few, v.size(), {}, false).normals(v, true),
              DisplaySurface(few, v.size()).normals(v, true));
}

TEST(FieldSurfaceTest, FinishingKeepsTheUsedVerticesInTheOrderTheTrianglesFirstUseThem) {
    // Sheets whose vertices are scattered among unused ones and whose triangles come in
    // reverse (or in order), so that first uses are far from vertex order and cross the parts
    // of indices: small (numbered on the calling thread) and large (in parts), on both runners.
    for (const auto& [rows, reversed] : {std::pair{9u, true}, std::pair{61u, true}, std::pair{61u, false}}) {
        SCOPED_TRACE(reversed ? "triangles reversed" : "triangles in order");
        std::vector<MeshVector> sheet;
        const std::vector<uint32_t> sheetTriangles = wavySheet(sheet, 81, rows);
        // The mapping needs a slot count that shares no factor with 7919. Here it is 1 459 or 9
        // 883, and 7919 is prime, so no two vertices land in the same slot. Other sheet sizes need
        // the same check.
        const size_t slots = 2 * sheet.size() + 1;  // odd, so that every step of 7919 meets each slot once
        // Slots left over keep (−1, −1, −1), which would show up in the comparison if an unused
        // vertex were kept.
        std::vector<MeshVector> vertices(slots, MeshVector{-1, -1, -1});
        // In the small sheet vertex 1 goes to slot 7919 mod 1459 = 624 and vertex 2 to slot 1248,
        // so neighbours in the sheet are far apart in the list.
        const auto slot = [&](uint32_t v) { return static_cast<uint32_t>(v * 7919u % slots); };
        for (uint32_t v = 0; v < sheet.size(); ++v) vertices[slot(v)] = sheet[v];
        std::vector<uint32_t> triangles;
        for (size_t t = sheetTriangles.size(); t >= 3; t -= 3) {
            // For 12 indices t takes 12, 9, 6 and 3. Reversed, this starts the triangles at 9, 6,
            // 3 and 0; in order, at 0, 3, 6 and 9. The corners within a triangle keep their order,
            // so the winding survives.
            const size_t from = reversed ? t - 3 : sheetTriangles.size() - t;
            for (size_t corner = from; corner < from + 3; ++corner) triangles.push_back(slot(sheetTriangles[corner]));
        }

        std::vector<MeshVector> kept;
        std::vector<uint32_t> renumbered;
        // The reference numbering: UINT32_MAX marks a vertex not met so far, and the first
        // triangle corner that uses it gives it the next free number.
        std::vector<uint32_t> numbers(slots, UINT32_MAX);
        for (const uint32_t v : triangles) {
            if (numbers[v] == UINT32_MAX) {
                numbers[v] = static_cast<uint32_t>(kept.size());
                kept.push_back(vertices[v]);
            }
            renumbered.push_back(numbers[v]);
        }
        // Computed on the renumbered mesh, because the finished mesh must give one normal for each
        // kept vertex in the new order.
        const std::vector<MeshVector> normals = DisplaySurface(renumbered, kept.size()).normals(kept, false);
        for (const auto& [runner, name] :
             {std::pair{DICOMRowRunner(serialRows), "serial"}, std::pair{DICOMRowRunner(parallelRows), "pool"}}) {
            // With false for this flag the vertices come out where they were, so the exact
            // comparison tests the renumbering alone.
            const MRIFieldMesh mesh = finishFieldMesh(FieldGrid{}, vertices, triangles, false, {}, runner);
            EXPECT_EQ(mesh.vertices, kept) << rows << " rows, " << name;
            EXPECT_EQ(mesh.indices, renumbered) << rows << " rows, " << name;
            EXPECT_EQ(mesh.normals, normals) << rows << " rows, " << name;
        }
    }
}

TEST(FieldSurfaceTest, ALargeSurfaceSmoothsASmallPieceOfItAsThePieceAlone) {
    // A small piece (a fan round a raised vertex, with or without a flat triangle that
    // folds in every pass) beside a large sheet: smoothing the whole, which runs in parts
    // and looks for folds before it restores any, gives the piece alone's vertices there
    // and the sheet alone's elsewhere; a piece that keeps folding gives back every vertex.
    const std::vector<MeshVector> fan{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0.5f}};
    const std::vector<uint32_t> fanTriangles{4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    std::vector<MeshVector> withLine = fan;
    // Adds the triangle without area, which makes the piece fold however often smoothing is tried.
    withLine.insert(withLine.end(), {{10, 0, 0}, {11, 0, 0}, {12, 0, 0}});
    std::vector<uint32_t> withLineTriangles = fanTriangles;
    withLineTriangles.insert(withLineTriangles.end(), {5, 6, 7});
    struct Piece {
        const char* name;
        const std::vector<MeshVector>* vertices;
        const std::vector<uint32_t>* triangles;
        bool keepsFolding;
    };
    const MeshVector center{50, 50, 0};
    // Both limits are far wider than the shapes, so no move is capped and the pieces can differ
    // only through the smoothing itself.
    constexpr float kMove = 10, kRadius = 1000;
    for (const Piece& piece :
         {Piece{"fan", &fan, &fanTriangles, false}, Piece{"fan and line", &withLine, &withLineTriangles, true}}) {
        // The piece goes before or after the sheet, which puts its vertices and triangles at
        // either end of the parts into which the work is split.
        for (const bool sheetFirst : {false, true}) {
            std::vector<MeshVector> v;
            std::vector<uint32_t> triangles;
            const auto addPiece = [&] {
                // Must be read before the insertion: it is the number that the piece's vertex 0
                // gets in the joined list.
                const auto offset = static_cast<uint32_t>(v.size());
                v.insert(v.end(), piece.vertices->begin(), piece.vertices->end());
                for (const uint32_t i : *piece.triangles) triangles.push_back(i + offset);
            };
            if (!sheetFirst) addPiece();
            // 5 or 8 when the piece comes first, otherwise 0.
            const size_t sheetStart = v.size();
            const std::vector<uint32_t> sheet = wavySheet(v, 81, 61);
            triangles.insert(triangles.end(), sheet.begin(), sheet.end());
            const size_t pieceStart = sheetFirst ? v.size() : 0;
            if (sheetFirst) addPiece();

            std::vector<MeshVector> sheetAlone;
            std::vector<uint32_t> sheetTriangles = wavySheet(sheetAlone, 81, 61);
            // The sheet and the piece share no vertex, so neither enters the other's neighbour
            // means. Smoothing each alone is therefore a valid reference for the joined surface.
            const std::vector<MeshVector> sheetSmoothed =
                DisplaySurface(sheetTriangles, sheetAlone.size()).smoothed(sheetAlone, kMove, center, kRadius);
            const std::vector<MeshVector> pieceSmoothed = DisplaySurface(*piece.triangles, piece.vertices->size())
                                                              .smoothed(*piece.vertices, kMove, center, kRadius);
            for (const DICOMRowRunner& runner : {DICOMRowRunner(serialRows), DICOMRowRunner(parallelRows)}) {
                const std::vector<MeshVector> all =
                    DisplaySurface(triangles, v.size(), runner).smoothed(v, kMove, center, kRadius);
                ASSERT_EQ(all.size(), v.size());
                if (piece.keepsFolding) {
                    // One piece that keeps folding undoes the smoothing of the entire surface, the
                    // large sheet included, as in the small case above.
                    EXPECT_EQ(all, v) << piece.name;
                    continue;
                }
                // Exact equality over the piece's range. A vertex near the border between two
                // parts must come out as if there were no parts.
                EXPECT_TRUE(std::equal(pieceSmoothed.begin(), pieceSmoothed.end(),
                                       all.begin() + static_cast<std::ptrdiff_t>(pieceStart)))
                    << piece.name << (sheetFirst ? ", after the sheet" : ", before the sheet");
                EXPECT_TRUE(std::equal(sheetSmoothed.begin(), sheetSmoothed.end(),
                                       all.begin() + static_cast<std::ptrdiff_t>(sheetStart)))
                    << piece.name;
            }
        }
    }
}

TEST(FieldSurfaceTest, NormalsWeighByAreaAndFallBackToTheFirstTriangle) {
    // Vertex 0 is shared by a large triangle facing +z and a small one facing −z; vertices
    // 3 … 5 belong to two triangles that cancel out, so they take the first one's normal.
    const std::vector<MeshVector> vertices{{0, 0, 0}, {4, 0, 0},  {0, 4, 0},  {0, 1, 0},
                                           {1, 0, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}};
    const std::vector<uint32_t> triangles{0, 1, 2, 0, 3, 4, 5, 6, 7, 5, 7, 6};
    // At vertex 0 the cross products are +16 and −1 along z, which sum to +15, so the large
    // triangle wins. Unit normals would cancel to zero there.
    const std::vector<MeshVector> normals = DisplaySurface(triangles, vertices.size()).normals(vertices, false);
    EXPECT_EQ(normals[0], (MeshVector{0, 0, 1}));
    EXPECT_EQ(normals[3], (MeshVector{0, 0, -1}));
    // The two triangles on 5, 6 and 7 give +1 and −1 along z. The sum has no direction and
    // dividing by its length would give NaN, so the first triangle in the list decides.
    for (const size_t v : {5, 6, 7}) EXPECT_EQ(normals[v], (MeshVector{0, 0, 1})) << v;
}

TEST(FieldSurfaceTest, ParallelRowsGiveTheSerialMesh) {
    const std::vector<uint8_t> mask = ballMask(ball(), kBallCenter, 6, 2);
    FieldSource iso;
    iso.volume = &ball();
    iso.level = kBallLevel;
    // Copied from the iso source, so volume and settings agree and only the fields set below
    // differ.
    FieldSource labels = iso;
    labels.mask = &mask;
    // Label 2 counts as 1 and unselected labels as 0, so 0.5 puts the surface halfway between
    // them.
    labels.level = 0.5;
    labels.lookup[2] = 1;
    // The lookup and the label set describe the same choice and must agree: the set yields the
    // bounding box, and the lookup the sampled values.
    labels.labels = {2};
    for (const FieldSource* source : {&iso, &labels}) {
        const MRIFieldMesh serial = fieldSurface(*source, kBallCenter, 20, 100, 120000, {}, serialRows);
        const MRIFieldMesh parallel = fieldSurface(*source, kBallCenter, 20, 100, 120000, {}, parallelRows);
        ASSERT_GT(serial.triangleCount(), 1000u);
        // Compares vertices, normals and triangles exactly, so the order in which threads finish
        // must not leave a trace in the mesh.
        EXPECT_EQ(parallel, serial) << (source->mask ? "label surface" : "iso-surface");
    }
}

TEST(FieldSurfaceTest, AStopRequestEndsTheBuildWithCancelled) {
    std::stop_source before;
    before.request_stop();
    // With the stop already requested, the call must throw and not return the empty mesh, which
    // would read as nothing to show.
    EXPECT_THROW((void)MRIFieldMesh::build(ball(), kBallCenter, 20, kBallLevel, 64, 120000, before.get_token()),
                 Cancelled);

    // A stop during the extraction, at the first row of work.
    std::stop_source during;
    // Atomic because rows run on several threads at once; calls++ yields 0 to just one of them, so
    // the stop is requested once.
    std::atomic<int> calls{0};
    // Wraps the real parallel runner, so the stop falls inside the work instead of before it. The
    // body still runs for that first row, and the stop must be noticed by a later check.
    const DICOMRowRunner stopping = [&](int rows, std::stop_token stop, const std::function<void(int)>& body) {
        parallelRows(rows, stop, [&](int row) {
            if (calls++ == 0) during.request_stop();
            body(row);
        });
    };
    FieldSource iso;
    iso.volume = &ball();
    iso.level = kBallLevel;
    // The token belongs to the source that the runner stops, so the request made within a row
    // reaches the build that is running it.
    EXPECT_THROW((void)fieldSurface(iso, kBallCenter, 20, 64, 120000, during.get_token(), stopping), Cancelled);
}

}  // namespace varnholt
