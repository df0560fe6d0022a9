// Reslices of a small oblique volume against images computed independently with numpy
// (tools/expected/record_reslices.py): straight and tilted slices, MIP, MinIP and mean slabs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/test_paths.h"
#include "volume/dicom_reslice.h"
#include "reslice_volumes.h"

namespace varnholt {

namespace {

// Float32 results of the same arithmetic in another order: the positions differ in the
// last bits of a double, which moves a sample by far less than this.
constexpr float kTolerance = 1e-4f;

/// 24 × 20 × 12 voxels of 0.9 × 1.1 × 2.5 mm, rows tilted against the patient axes; a
/// block of missing voxels in one corner of every slice. Same formula as the recorder.
const DICOMVolume& goldenVolume() {
    static const DICOMVolume volume = [] {
        GridVolume grid;
        grid.columns = 24;
        grid.rows = 20;
        grid.slices = 12;
        grid.origin = {-30.5, 12.25, 40};
        grid.alongRow = {1, 0, 0};
        grid.alongColumn = {0, 0.96, -0.28};
        grid.columnSpacing = 0.9;
        grid.rowSpacing = 1.1;
        grid.sliceSpacing = 2.5;
        return gridVolume(grid, [](int x, int y, int z) {
            if (x < 3 && y < 4) return kMissingValue;
            const int ring = (x - 11) * (x - 11) + 2 * (y - 9) * (y - 9) + 3 * (z - 5) * (z - 5);
            return static_cast<float>(ring % 61) + 0.25f * static_cast<float>(x);
        });
    }();
    return volume;
}

std::vector<float> readFloats(const char* name) {
    std::ifstream file(fixtureFile("volume") / (std::string(name) + ".f32"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> floats(bytes.size() / sizeof(float));
    std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
    return floats;
}

}  // namespace

TEST(DICOMResliceGoldenTest, MatchesTheIndependentlyComputedImages) {
    struct Case {
        const char* name;
        DICOMPlane plane;
        DICOMProjection projection;
        DICOMVector crosshair;
        double thickness, yaw, pitch;
        int resolution, width, height;
    };
    const Case cases[] = {
        {"reslice_straight", DICOMPlane::axial, DICOMProjection::slice, {-20, 25, 48}, 1, 0, 0, 40, 31, 40},
        {"reslice_tilted", DICOMPlane::coronal, DICOMProjection::slice, {-18, 20, 52}, 1, 25, -15, 40, 39, 40},
        {"reslice_mip", DICOMPlane::sagittal, DICOMProjection::mip, {-21, 22, 50}, 9, -10, 20, 40, 37, 40},
        {"reslice_minip", DICOMPlane::axial, DICOMProjection::minip, {-19, 24, 49}, 6, 15, 30, 40, 32, 40},
        {"reslice_average", DICOMPlane::coronal, DICOMProjection::average, {-20, 21, 51}, 12.5, 0, 10, 40, 25, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DICOMReslice r =
            reslice(goldenVolume(), c.plane, c.crosshair, c.projection, c.thickness, c.yaw, c.pitch, c.resolution);
        ASSERT_EQ(r.image.width, c.width);
        ASSERT_EQ(r.image.height, c.height);
        const std::vector<float> expected = readFloats(c.name);
        ASSERT_EQ(expected.size(), r.image.values->size());
        size_t valid = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const float actual = (*r.image.values)[i];
            ASSERT_EQ(std::isnan(actual), std::isnan(expected[i])) << "pixel " << i;
            if (std::isnan(actual)) continue;
            ++valid;
            ASSERT_NEAR(actual, expected[i], kTolerance) << "pixel " << i;
        }
        EXPECT_GT(valid, expected.size() / 3);  // the plane crosses the volume, not just its edge
    }
}

}  // namespace varnholt
