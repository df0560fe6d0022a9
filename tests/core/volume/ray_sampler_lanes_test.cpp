// The sampler's two ways of taking a sample, each line of the cell by itself and four
// lines at a time in the lanes of a vector, at points where they could part: lattice
// points and fractions right at the 1e-7 snap, cells at the faces, missing voxels and
// values at the float limit in the neighbourhood, thick and thin slices, LINEAR and
// SIGMOID windows. Both must give the same value and gradient bit for bit.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "volume/dicom_volume.h"
#include "volume/ray_sampler.h"
#include "volume_stacks.h"

namespace varnholt {

namespace {

constexpr int kColumns = 9, kRows = 8, kSlices = 7;

/// Noisy values with a few missing voxels and a few at the float limit.
DICOMVolume noisyVolume(double spacing) {
    std::vector<std::vector<float>> planes(kSlices);
    for (int z = 0; z < kSlices; ++z)
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x) {
                float value = static_cast<float>((x * 37 + y * 11 + z * 23) % 29) * 9.5f - 40;
                if ((x + 2 * y + 3 * z) % 31 == 0) value = std::numeric_limits<float>::quiet_NaN();
                if (x == 6 && y == 2 && z == 4) value = std::numeric_limits<float>::max();
                planes[static_cast<size_t>(z)].push_back(value);
            }
    const MemoryStack stack(axialStackTags(kSlices, spacing, kColumns, kRows), planes);
    return DICOMVolume::build(stack.frames, stack.decode());
}

/// Coordinates along an axis of `size` voxels: lattice points, points within and just
/// beyond the snap of 1e-7 around them, points between, and a little outside the grid.
std::vector<double> coordinates(int size) {
    std::vector<double> result{-0.6, size - 0.4};
    for (int i = 0; i < size; ++i)
        for (const double offset : {0.0, 0.00000005, 0.0000002, 0.3, 0.5, 0.99999995, 0.9999998})
            result.push_back(i + offset);
    return result;
}

TEST(RaySampler, LanesGiveTheSamplesOfSingleLinesBitForBit) {
    DICOMWindow sigmoid{20, 150};
    sigmoid.sigmoid = true;
    struct Case {
        const char* name;
        double spacing;
        bool smoothSlices;
        DICOMWindow window;
        double threshold;
    };
    const Case cases[] = {
        {"thick slices, cubic", 2.5, true, {40, 200}, 0},
        {"thin slices, linear", 1, false, {40, 200}, 0.2},
        {"sigmoid", 2.5, true, sigmoid, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DICOMVolume volume = noisyVolume(c.spacing);
        const RaySampler sampler(volume, c.smoothSlices, c.window, c.threshold);
        int taken = 0, mismatches = 0;
        for (const double z : coordinates(kSlices))
            for (const double y : coordinates(kRows))
                for (const double x : coordinates(kColumns)) {
                    DICOMRaySample single, lanes;
                    const bool fromSingle = sampler.sample({x, y, z}, single);
                    const bool fromLanes = sampler.sampleLanes({x, y, z}, lanes);
                    const bool same =
                        fromSingle == fromLanes && (!fromSingle || std::memcmp(&single, &lanes, sizeof single) == 0);
                    if (!same && ++mismatches <= 5) ADD_FAILURE() << fmt::format("at ({}, {}, {})", x, y, z);
                    taken += fromSingle;
                }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(taken, 1000);  // the points reach well into the values above the threshold
    }
}

}  // namespace

}  // namespace varnholt
