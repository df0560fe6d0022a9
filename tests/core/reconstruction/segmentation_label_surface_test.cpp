// The label surface of a segmentation, whose statistics carry each label's voxel box, is
// the surface of its raw mask, whose box is searched, bit for bit: for a label inside the
// volume, one touching every face, a single voxel in the middle and in a corner, a label
// beside others whose box is not its own, a label that does not occur and statistics
// made without a box. The box the statistics carry is the box the search finds, and the
// surface nets of a source given that box give the serial one-slab mesh with every slab
// count on the serial runner and on the row pool, and the mesh of the full blend of every
// sample, which a second selected byte that never occurs forces.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "field_volumes.h"
#include "mesh_bits.h"
#include "reconstruction/field_surface/field_grid.h"
#include "reconstruction/field_surface/field_source.h"
#include "reconstruction/field_surface/surface_net.h"
#include "reconstruction/mri_field_mesh.h"
#include "reconstruction/mri_segmentation.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"

namespace varnholt {

namespace {

constexpr int kColumns = 21, kRows = 17, kSlices = 13;
constexpr std::uint8_t kLabel = 6;
constexpr std::uint8_t kOther = 2;
constexpr std::uint8_t kNever = 250;  // a label no mask holds
// Tilted and left-handed, so that no grid axis is a patient axis.
const FieldAxes kAxes{{1.5, -2, 7}, {0.9, 0.1, 0}, {-0.1, 1.1, 0.05}, {0, 0.1, -0.8}};

const DICOMVolume& volume() {
    static const DICOMVolume v = fieldVolume(
        kColumns, kRows, kSlices, [](int x, int y, int z) { return static_cast<float>(x + 2 * y - z); }, kAxes);
    return v;
}

size_t at(int x, int y, int z) { return static_cast<size_t>(x + kColumns * (y + kRows * z)); }

/// The mask with kLabel where `labelled` says and kOther in a block elsewhere.
std::vector<std::uint8_t> mask(bool (*labelled)(int x, int y, int z), bool others) {
    std::vector<std::uint8_t> m(static_cast<size_t>(kColumns) * kRows * kSlices, 0);
    for (int z = 0; z < kSlices; ++z)
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
                if (labelled(x, y, z))
                    m[at(x, y, z)] = kLabel;
                else if (others && x >= 14 && y <= 5)
                    m[at(x, y, z)] = kOther;
    return m;
}

FieldSource rawSource(const std::vector<std::uint8_t>& m) {
    FieldSource source;
    source.volume = &volume();
    source.mask = &m;
    source.level = 0.5;
    source.lookup[kLabel] = 1;
    source.labels = {kLabel};
    return source;
}

void serialRows(int rows, std::stop_token stop, const std::function<void(int)>& body) {
    for (int row = 0; row < rows; ++row) {
        throwIfStopped(stop);
        body(row);
    }
}

}  // namespace

TEST(SegmentationLabelSurfaceTest, TheBoxOfTheStatisticsGivesTheSurfaceOfTheSearchedBox) {
    struct Case {
        const char* name;
        bool (*labelled)(int x, int y, int z);
        bool others;  // kOther voxels beside the label
    };
    const Case cases[] = {
        {"a ball inside",
         [](int x, int y, int z) { return (x - 9) * (x - 9) + (y - 8) * (y - 8) + 2 * (z - 6) * (z - 6) <= 20; }, true},
        {"touching every face", [](int x, int y, int z) { return x == 0 || y == kRows - 1 || z == 0 || x + z > 28; },
         false},
        {"touching every face, others beside",
         [](int x, int y, int z) { return (x + y + z) % 5 == 0 || x == kColumns - 1 || y == 0 || z == kSlices - 1; },
         true},
        {"a single voxel", [](int x, int y, int z) { return x == 10 && y == 7 && z == 5; }, true},
        {"a single voxel in a corner",
         [](int x, int y, int z) { return x == kColumns - 1 && y == kRows - 1 && z == kSlices - 1; }, false},
        {"two far voxels",
         [](int x, int y, int z) { return (x == 2 && y == 3 && z == 9) || (x == 17 && y == 14 && z == 1); }, true},
        {"a block of voxels all inside next to one all outside",
         [](int x, int y, int z) { return x <= 10 && y >= 4 && z >= 3 && z <= 10; }, true},
    };
    struct View {
        DICOMVector center;
        double radius;
        int resolution;
    };
    const View views[] = {
        {voxelPoint(volume(), 10, 8, 6), 40, 24},  // the whole volume, the box alone limits the grid
        {voxelPoint(volume(), 12, 9, 4), 6, 40},   // the sphere cuts the box
        {voxelPoint(volume(), 3, 3, 3), 9, 52},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> raw = mask(c.labelled, c.others);
        const MRISegmentation segmentation = MRISegmentation::fromMask(raw, {}, volume());
        EXPECT_EQ(segmentationBounds(segmentation, kLabel), rawSource(raw).maskBounds()) << c.name;
        for (const View& v : views) {
            const MRIFieldMesh searched =
                MRIFieldMesh::build(volume(), v.center, v.radius, raw, {kLabel}, v.resolution, 120000);
            const MRIFieldMesh known =
                MRIFieldMesh::build(volume(), v.center, v.radius, segmentation, kLabel, v.resolution, 120000);
            EXPECT_TRUE(sameBits(known, searched)) << c.name << ", radius " << v.radius;
            if (v.radius == 40) {
                EXPECT_FALSE(searched.empty()) << c.name;
            }

            FieldSource given = rawSource(*segmentation.mask);
            given.knownBounds = segmentationBounds(segmentation, kLabel);
            const std::optional<FieldGrid> grid =
                FieldGrid::make(volume(), v.center, v.radius, v.resolution, given.knownBounds);
            if (!grid) {  // the sphere misses the label's box
                EXPECT_TRUE(searched.empty()) << c.name;
                continue;
            }
            const std::optional<MRIFieldMesh> serial = SurfaceNet::extract(given, *grid, 120000, {}, serialRows, 1);
            ASSERT_TRUE(serial) << c.name;
            FieldSource fullBlend = given;
            fullBlend.lookup[kNever] = 1;
            const std::optional<MRIFieldMesh> blended = SurfaceNet::extract(fullBlend, *grid, 120000, {}, serialRows, 1);
            ASSERT_TRUE(blended) << c.name;
            EXPECT_TRUE(sameBits(*blended, *serial)) << c.name << ", radius " << v.radius << ", full blend";
            for (const int slabs : {2, 3, 5, grid->z.count() - 1, 1000})
                for (const auto& [runner, runnerName] : {std::pair{DICOMRowRunner(serialRows), "serial"},
                                                         std::pair{DICOMRowRunner(parallelRows), "pool"}}) {
                    const std::optional<MRIFieldMesh> sliced =
                        SurfaceNet::extract(given, *grid, 120000, {}, runner, slabs);
                    ASSERT_TRUE(sliced) << c.name << ", " << slabs << " slabs";
                    EXPECT_TRUE(sameBits(*sliced, *serial)) << c.name << ", " << slabs << " slabs, " << runnerName;
                }
        }
    }
}

TEST(SegmentationLabelSurfaceTest, WithoutABoxInTheStatisticsTheMaskIsSearched) {
    const std::vector<std::uint8_t> raw =
        mask([](int x, int y, int z) { return x >= 4 && x <= 12 && y >= 3 && y <= 9 && z >= 2 && z <= 8; }, true);
    const DICOMVector center = voxelPoint(volume(), 10, 8, 6);
    const MRIFieldMesh searched = MRIFieldMesh::build(volume(), center, 40, raw, {kLabel}, 30, 120000);
    ASSERT_FALSE(searched.empty());

    MRISegmentation unmeasured = MRISegmentation::fromMask(raw, {}, volume());
    unmeasured.stats.at(kLabel).box.reset();
    EXPECT_EQ(segmentationBounds(unmeasured, kLabel), std::nullopt);
    EXPECT_TRUE(sameBits(MRIFieldMesh::build(volume(), center, 40, unmeasured, kLabel, 30, 120000), searched));

    // A label the statistics do not know is searched for too: here it does not occur.
    constexpr std::uint8_t kAbsent = 9;
    EXPECT_EQ(segmentationBounds(unmeasured, kAbsent), std::nullopt);
    EXPECT_TRUE(MRIFieldMesh::build(volume(), center, 40, unmeasured, kAbsent, 30, 120000).empty());
    unmeasured.stats.erase(kLabel);
    EXPECT_TRUE(sameBits(MRIFieldMesh::build(volume(), center, 40, unmeasured, kLabel, 30, 120000), searched));
}

TEST(SegmentationLabelSurfaceTest, ASegmentationWithoutAMaskIsRefused) {
    const MRISegmentation none;
    EXPECT_THROW((void)MRIFieldMesh::build(volume(), voxelPoint(volume(), 10, 8, 6), 40, none, kLabel, 30, 120000),
                 DICOMError);
}

}  // namespace varnholt
