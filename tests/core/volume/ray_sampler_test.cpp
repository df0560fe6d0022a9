// The ray-cast's inline sampler gives raySample's answer bit for bit: whether there is a
// sample, its windowed value and its gradient, with and without the cubic between
// slices, under each window function. The volumes have missing voxels, non-round
// anisotropic spacings and a tilted stack; the positions fall between lattice points,
// on them, within the 1e-7 snap of them, at the faces (one-sided differences) and
// outside the grid (clamped), and include non-finite coordinates.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "reslice_volumes.h"
#include "volume/dicom_ray_sample.h"
#include "volume/ray_sampler.h"

namespace {

struct VolumeCase {
    const char* name;
    GridVolume grid;
};

float holedValue(int x, int y, int z) {
    if ((x == 2 && y == 1 && z == 2) || (x == 4 && y == 3 && z == 0)) return missingValue;
    return static_cast<float>((x * 37 + y * 11) % 17 * 9.5 - z * z * 6.25 + x * y * 0.3);
}

/// Coordinates along an axis of `size` voxels: between and on lattice points, within and
/// just beyond the snap, and outside the grid.
std::vector<double> coordinates(int size) {
    std::vector<double> values{-0.75, -0.00000005, 0.00000005};
    for (int k = 0; k < size; ++k)
        for (const double f : {0.0, 0.00000009, 0.0000002, 0.23, 0.5, 0.77, 0.9999998, 0.99999995})
            values.push_back(k + f);
    values.push_back(size - 1 + 0.4);
    return values;
}

uint64_t bits(double value) { return std::bit_cast<uint64_t>(value); }

}  // namespace

TEST(RaySamplerTest, GivesRaySampleBitForBit) {
    GridVolume thick;  // slices 2.6 mm apart, pixels 0.7 × 1.1 mm: the cubic applies
    thick.columns = 6;
    thick.rows = 5;
    thick.slices = 5;
    thick.origin = {-3.25, 10, 2};
    thick.columnSpacing = 0.7;
    thick.rowSpacing = 1.1;
    thick.sliceSpacing = 2.6;
    GridVolume tilted = thick;  // oblique rows and columns, thin slices
    tilted.alongRow = DICOMVector(1, 0.4, 0).unit();
    tilted.alongColumn = DICOMVector(-0.4, 1, 0.3).unit();
    tilted.sliceSpacing = 0.9;
    GridVolume oneColumn = thick;  // an axis with a single voxel has no upper neighbour
    oneColumn.columns = 1;
    const VolumeCase volumes[] = {{"thick slices", thick}, {"tilted", tilted}, {"one column", oneColumn}};

    DICOMWindow exact{20, 90};
    exact.linearExact = true;
    DICOMWindow sigmoid{5, 60};
    sigmoid.sigmoid = true;
    const DICOMWindow windows[] = {{10, 80}, exact, sigmoid};

    for (const VolumeCase& v : volumes) {
        SCOPED_TRACE(v.name);
        const DICOMVolume volume = gridVolume(v.grid, holedValue);
        const auto [columns, rows, slices] = volume.dimensions;
        int sampled = 0;
        for (const DICOMWindow& window : windows)
            for (const double threshold : {0.0, 0.45})
                for (const bool smooth : {false, true}) {
                    const RaySampler sampler(volume, smooth, window, threshold);
                    for (const double z : coordinates(slices))
                        for (const double y : coordinates(rows))
                            for (const double x : coordinates(columns)) {
                                const DICOMVector voxel{x, y, z};
                                const auto expected = raySample(volume, voxel, smooth, window, threshold);
                                DICOMRaySample actual;
                                const bool got = sampler.sample(voxel, actual);
                                ASSERT_EQ(got, expected.has_value()) << x << ", " << y << ", " << z;
                                if (!got) continue;
                                ++sampled;
                                const bool same = bits(actual.value) == bits(expected->value) &&
                                                  bits(actual.gradient.x) == bits(expected->gradient.x) &&
                                                  bits(actual.gradient.y) == bits(expected->gradient.y) &&
                                                  bits(actual.gradient.z) == bits(expected->gradient.z);
                                ASSERT_TRUE(same) << x << ", " << y << ", " << z << " smooth " << smooth
                                                  << " threshold " << threshold;
                            }
                }
        EXPECT_GT(sampled, 1000);
    }

    const DICOMVolume volume = gridVolume(thick, holedValue);
    const RaySampler sampler(volume, true, windows[0], 0);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    DICOMRaySample ignored;
    for (const DICOMVector voxel : {DICOMVector{nan, 1, 1}, DICOMVector{1, inf, 1}, DICOMVector{1, 1, -inf}})
        EXPECT_FALSE(sampler.sample(voxel, ignored));
}
