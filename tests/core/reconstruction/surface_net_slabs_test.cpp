// Surface nets walked in slabs of cell layers: every slab count, on the serial runner and
// on the row pool, gives the mesh of the one-slab serial walk bit for bit, whether the
// slabs divide the layers evenly or not, with more slabs than layers, for a surface that
// crosses the slab borders, a surface cut by the sphere, a label surface (smoothed), an
// over-budget grid and a volume with nothing to show. And the slice blends of a few grid
// columns only are those of the whole row, the other columns NaN; the blends of a mask of
// one selected label, which skip the samples whose voxels are all on one side, are those
// of the full blend.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field_volumes.h"
#include "mesh_bits.h"
#include "reconstruction/field_surface/field_grid.h"
#include "reconstruction/field_surface/field_layer_sampler.h"
#include "reconstruction/field_surface/field_source.h"
#include "reconstruction/field_surface/surface_net.h"
#include "reconstruction/mri_field_mesh.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"

namespace varnholt {

namespace {

constexpr int kBallSize = 24;
// Tilted, anisotropic and left-handed, so that no grid axis is a patient axis.
const FieldAxes kAxes{{0.4, -0.3, 20.2}, {0.9, 0.1, 0}, {-0.1, 1.1, 0.05}, {0, 0.1, -0.8}};
const DICOMVector kBallCenter = kAxes.origin + kAxes.xStep * 11.3 + kAxes.yStep * 11.6 + kAxes.zStep * 11.1;
constexpr double kBallRadius = 6;
constexpr int kLimit = 120000;

void serialRows(int rows, std::stop_token stop, const std::function<void(int)>& body) {
    for (int row = 0; row < rows; ++row) {
        throwIfStopped(stop);
        body(row);
    }
}

const DICOMVolume& ball() {
    static const DICOMVolume volume = ballVolume(kBallSize, kBallCenter, kAxes);
    return volume;
}

}  // namespace

TEST(SurfaceNetSlabsTest, EverySlabCountGivesTheOneSlabSerialMesh) {
    const std::vector<std::uint8_t> mask = ballMask(ball(), kBallCenter, 5, 3);
    FieldSource iso;
    iso.volume = &ball();
    iso.level = kBallPeak - kBallRadius;
    FieldSource labels = iso;
    labels.mask = &mask;
    labels.level = 0.5;
    labels.lookup[3] = 1;
    labels.labels = {3};
    FieldSource nothing = iso;
    nothing.level = kBallPeak + 1;  // above every value

    struct Case {
        const char* name;
        const FieldSource* source;
        DICOMVector center;
        double radius;
        int cells;
        int slabs;
        bool divides;  // whether the slabs take equally many cell layers
    };
    const DICOMVector offCenter = kBallCenter + DICOMVector{3, -2, 2};
    const Case cases[] = {
        {"one slab", &iso, kBallCenter, 20, 24, 1, true},
        {"two slabs, even", &iso, kBallCenter, 20, 24, 2, true},
        {"five slabs, uneven", &iso, kBallCenter, 20, 24, 5, false},
        {"seven slabs of a finer grid", &iso, kBallCenter, 20, 61, 7, false},
        {"one slab per cell layer", &iso, kBallCenter, 20, 24, 0, true},
        {"more slabs than cell layers", &iso, kBallCenter, 20, 9, 1000, false},
        {"sphere cutting the surface", &iso, offCenter, 6, 40, 3, false},
        {"label surface, smoothed", &labels, kBallCenter, 20, 30, 4, false},
        {"nothing inside", &nothing, kBallCenter, 20, 24, 5, false},
    };
    for (const Case& c : cases) {
        const std::optional<FieldGrid> grid =
            FieldGrid::make(*c.source->volume, c.center, c.radius, c.cells, std::nullopt);
        ASSERT_TRUE(grid) << c.name;
        const int cellLayers = grid->z.count() - 1;
        const int slabs = c.slabs > 0 ? c.slabs : cellLayers;
        if (slabs <= cellLayers) {
            EXPECT_EQ(cellLayers % slabs == 0, c.divides) << c.name << ": " << cellLayers;
        } else {
            EXPECT_FALSE(c.divides) << c.name;
        }
        const std::optional<MRIFieldMesh> serial = SurfaceNet::extract(*c.source, *grid, kLimit, {}, serialRows, 1);
        ASSERT_TRUE(serial) << c.name;
        if (c.source == &nothing)
            EXPECT_TRUE(serial->empty()) << c.name;
        else
            EXPECT_GT(serial->triangleCount(), 50u) << c.name;
        for (const auto& [runner, runnerName] :
             {std::pair<DICOMRowRunner, const char*>{serialRows, "serial"}, {parallelRows, "pool"}}) {
            const std::optional<MRIFieldMesh> sliced = SurfaceNet::extract(*c.source, *grid, kLimit, {}, runner, slabs);
            ASSERT_TRUE(sliced) << c.name << ", " << runnerName;
            EXPECT_TRUE(sameBits(*sliced, *serial)) << c.name << ", " << runnerName;
        }
        // The pool's own slab count too.
        const std::optional<MRIFieldMesh> pool = SurfaceNet::extract(*c.source, *grid, kLimit, {}, parallelRows);
        ASSERT_TRUE(pool) << c.name;
        EXPECT_TRUE(sameBits(*pool, *serial)) << c.name << ", pool slabs";
    }
}

TEST(SurfaceNetSlabsTest, AnOverBudgetGridGivesNothingWithEverySlabCount) {
    FieldSource iso;
    iso.volume = &ball();
    iso.level = kBallPeak - kBallRadius;
    const std::optional<FieldGrid> grid = FieldGrid::make(ball(), kBallCenter, 20, 24, std::nullopt);
    ASSERT_TRUE(grid);
    const size_t triangles = SurfaceNet::extract(iso, *grid, kLimit, {}, serialRows, 1)->triangleCount();
    ASSERT_GT(triangles, 100u);
    for (const int slabs : {1, 2, 5, 1000})
        for (const DICOMRowRunner& runner : {DICOMRowRunner(serialRows), DICOMRowRunner(parallelRows)}) {
            EXPECT_FALSE(SurfaceNet::extract(iso, *grid, static_cast<int>(triangles / 2), {}, runner, slabs))
                << slabs << " slabs";
            EXPECT_TRUE(SurfaceNet::extract(iso, *grid, static_cast<int>(triangles), {}, runner, slabs))
                << slabs << " slabs";
        }
}

TEST(SurfaceNetSlabsTest, SliceBlendsOfSomeColumnsAreThoseOfTheWholeRow) {
    // Values with missing voxels; the grid puts some columns on voxels (weight 0) and
    // pairs others, so that runs start and end inside the four-lane, the two-lane and the
    // one-at-a-time stretches of a row.
    const DICOMVolume volume = fieldVolume(41, 9, 5, [](int x, int y, int z) {
        if ((x * 7 + y * 3 + z) % 17 == 0) return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(std::sin(x * 0.7 + y * 0.3) * 40 + z * 2.5);
    });
    const std::optional<FieldGrid> grid = FieldGrid::make(volume, voxelPoint(volume, 20, 4, 2), 30, 29, std::nullopt);
    ASSERT_TRUE(grid);
    const int columns = grid->x.count(), rows = grid->y.count();
    ASSERT_GT(columns, 20);
    const FieldLayerSampler<FieldVolumeValues> sampler(*grid, FieldVolumeValues{volume.values->data()});
    std::vector<float> whole(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    std::vector<float> part(whole.size());
    for (const std::ptrdiff_t slice : fieldSlices(*grid)) {
        sampler.blendSlice(slice, whole.data());
        for (const FieldColumns run : {FieldColumns{0, columns}, FieldColumns{0, 1}, FieldColumns{1, 6},
                                       FieldColumns{3, 12}, FieldColumns{5, columns - 1}, FieldColumns{7, 8},
                                       FieldColumns{columns - 3, columns}, FieldColumns{4, 4}, FieldColumns{9, 2}}) {
            // Row r takes the run shifted by r, cut to the row, so that every row differs.
            std::vector<FieldColumns> runs;
            for (int r = 0; r < rows; ++r)
                runs.push_back({std::min(run.begin + r % 3, columns), std::min(run.end + r % 3, columns)});
            sampler.blendSlice(slice, part.data(), runs.data());
            int differences = 0;
            for (int r = 0; r < rows; ++r)
                for (int i = 0; i < columns; ++i) {
                    const size_t n = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(i);
                    const bool inRun = i >= runs[static_cast<size_t>(r)].begin && i < runs[static_cast<size_t>(r)].end;
                    if (inRun)
                        differences += std::bit_cast<std::uint32_t>(part[n]) != std::bit_cast<std::uint32_t>(whole[n]);
                    else
                        differences += !std::isnan(part[n]);
                }
            EXPECT_EQ(differences, 0) << "slice " << slice << ", run " << run.begin << " … " << run.end;
        }
    }
}

TEST(SurfaceNetSlabsTest, SoleLabelMaskBlendsAreTheFullBlends) {
    // Masks whose samples are all inside, all outside and mixed, next to each other; the
    // label beside another label, on the volume's faces (where a tick's upper neighbour
    // is itself), as one voxel, absent, and everywhere. The same mask with a second
    // selected byte that never occurs takes the full blend of every sample.
    constexpr int kX = 23, kY = 11, kZ = 9;
    constexpr std::uint8_t kLabel = 3, kOther = 5, kNever = 250;
    struct Case {
        const char* name;
        std::function<std::uint8_t(int x, int y, int z)> voxel;
    };
    const Case cases[] = {
        {"a ball beside another label",
         [](int x, int y, int z) -> std::uint8_t {
             const double d = std::hypot(x - 11.2, y - 5.1, z - 4.3);
             return d < 4.2 ? kLabel : d < 5.5 ? kOther : 0;
         }},
        {"on the volume's faces",
         [](int x, int y, int z) -> std::uint8_t {
             return x == 0 || x == kX - 1 || y == 0 || y == kY - 1 || z == 0 || z == kZ - 1 ? kLabel : 0;
         }},
        {"one voxel", [](int x, int y, int z) -> std::uint8_t { return x == 7 && y == 4 && z == 3 ? kLabel : 0; }},
        {"a block in one corner only",
         [](int x, int y, int z) -> std::uint8_t { return x >= 16 && y >= 6 && z >= 5 ? kLabel : kOther; }},
        {"stripes", [](int x, int y, int z) -> std::uint8_t { return (x / 2 + y + z) % 3 == 0 ? kLabel : 0; }},
        {"absent", [](int, int, int) -> std::uint8_t { return kOther; }},
        {"everywhere", [](int, int, int) -> std::uint8_t { return kLabel; }},
    };
    const DICOMVolume volume = fieldVolume(kX, kY, kZ, [](int, int, int) { return 0.0f; });
    std::array<float, 256> sole{}, pair{};
    sole[kLabel] = pair[kLabel] = pair[kNever] = 1;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> mask;
        for (int z = 0; z < kZ; ++z)
            for (int y = 0; y < kY; ++y)
                for (int x = 0; x < kX; ++x) mask.push_back(c.voxel(x, y, z));
        // Grids with ticks on voxels and between them, reaching the faces or not.
        for (const auto& [radius, cells] : {std::pair{30.0, 4}, {30.0, 9}, {30.0, 22}, {30.0, 37}, {4.0, 13}}) {
            const std::optional<FieldGrid> grid =
                FieldGrid::make(volume, voxelPoint(volume, 10.6, 5.2, 4.1), radius, cells, std::nullopt);
            ASSERT_TRUE(grid) << cells;
            FieldLayerSampler<FieldMaskValues> skipping(*grid, FieldMaskValues{mask.data(), sole.data()});
            FieldLayerSampler<FieldMaskValues> full(*grid, FieldMaskValues{mask.data(), pair.data()});
            const int columns = grid->x.count(), rows = grid->y.count();
            std::vector<float> a(static_cast<size_t>(columns) * static_cast<size_t>(rows)), b(a.size());
            // Runs of columns shifted row by row, with empty ones, as the sphere leaves them.
            std::vector<FieldColumns> runs;
            for (int r = 0; r < rows; ++r) runs.push_back({std::min(r % 4, columns), std::max(columns - r % 3 * 2, 0)});
            int differences = 0;
            for (const std::ptrdiff_t slice : fieldSlices(*grid)) {
                for (const FieldColumns* run : {static_cast<const FieldColumns*>(nullptr), static_cast<const FieldColumns*>(runs.data())}) {
                    skipping.blendSlice(slice, a.data(), run);
                    full.blendSlice(slice, b.data(), run);
                    differences += std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) != 0;
                }
            }
            for (int k = 0; k < grid->z.count(); ++k) {
                skipping.layer(k, a.data());
                full.layer(k, b.data());
                differences += std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) != 0;
            }
            EXPECT_EQ(differences, 0) << c.name << ", " << cells << " cells";
        }
    }
}

}  // namespace varnholt
