// The bricks of empty space: each brick's maximum against a plain scan of its voxels
// (the faces shared with the next brick included, NaN and infinities left out), on
// grids whose sizes do and do not end on a brick boundary; whether every voxel is finite
// and moderate; and the cache per voxel array.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "volume/volume_bricks.h"

namespace varnholt {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The largest finite voxel of the brick's cells, scanned voxel by voxel.
float scannedMaximum(const std::vector<float>& values, const std::array<int, 3>& size, int bx, int by, int bz) {
    float largest = -kInfinity;
    const auto last = [&](int b, int axis) { return std::min(b * 8 + 8, size[static_cast<size_t>(axis)] - 1); };
    for (int z = bz * 8; z <= last(bz, 2); ++z)
        for (int y = by * 8; y <= last(by, 1); ++y)
            for (int x = bx * 8; x <= last(bx, 0); ++x) {
                const float v = values[static_cast<size_t>(x + size[0] * (y + size[1] * z))];
                if (std::isfinite(v)) largest = std::max(largest, v);
            }
    return largest;
}

TEST(VolumeBricks, HoldTheLargestFiniteVoxelOfTheirCells) {
    const std::array<int, 3> sizes[] = {{19, 10, 9}, {17, 17, 2}, {1, 12, 25}, {8, 9, 16}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(fmt::format("{} x {} x {}", size[0], size[1], size[2]));
        std::vector<float> values(static_cast<size_t>(size[0]) * size[1] * size[2]);
        for (size_t i = 0; i < values.size(); ++i) {
            values[i] = static_cast<float>((i * 7919) % 1009) - 500;
            if (i % 97 == 5) values[i] = std::numeric_limits<float>::quiet_NaN();
            if (i % 89 == 3) values[i] = kInfinity;
        }
        const VolumeBricks bricks = volumeBricks(values, size);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(bricks.counts[static_cast<size_t>(axis)],
                      (std::max(size[static_cast<size_t>(axis)] - 1, 1) + 7) / 8);
        ASSERT_EQ(bricks.maxima.size(), static_cast<size_t>(bricks.counts[0]) * bricks.counts[1] * bricks.counts[2]);
        for (int z = 0; z < bricks.counts[2]; ++z)
            for (int y = 0; y < bricks.counts[1]; ++y)
                for (int x = 0; x < bricks.counts[0]; ++x)
                    EXPECT_EQ(bricks.maxima[bricks.index(x, y, z)], scannedMaximum(values, size, x, y, z))
                        << x << ", " << y << ", " << z;
    }
}

TEST(VolumeBricks, ABrickWithoutAFiniteVoxelHasNoMaximum) {
    std::vector<float> values(9 * 2 * 2, std::numeric_limits<float>::quiet_NaN());
    values[8] = 3;  // x = 8, y = 0, z = 0: the face the two bricks along x share
    values[9] = -kInfinity;
    const VolumeBricks bricks = volumeBricks(values, {9, 2, 2});
    ASSERT_EQ(bricks.maxima.size(), 1u);
    EXPECT_EQ(bricks.maxima[0], 3);
    const VolumeBricks empty = volumeBricks(std::vector<float>(10 * 2 * 2, kInfinity), {10, 2, 2});
    EXPECT_EQ(empty.maxima, std::vector<float>(2, -kInfinity));
}

TEST(VolumeBricks, KnowWhetherEveryVoxelIsFiniteAndModerate) {
    struct Case {
        const char* name;
        float odd;  // one voxel, in the last brick of a grid whose size ends off a brick boundary
        bool moderate;
    };
    const float kLimit = VolumeBricks::kModerateMagnitude;
    const Case cases[] = {
        {"plain", 1e6f, true},
        {"at the limit", -kLimit, true},
        {"beyond the limit", std::nextafter(kLimit, kInfinity), false},
        {"the float limit", std::numeric_limits<float>::max(), false},
        {"infinite", -kInfinity, false},
        {"missing", std::numeric_limits<float>::quiet_NaN(), false},
    };
    const std::array<int, 3> size{19, 10, 9};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> values(static_cast<size_t>(size[0]) * size[1] * size[2], -1000.0f);
        values.back() = c.odd;
        EXPECT_EQ(volumeBricks(values, size).moderate, c.moderate);
    }
}

TEST(VolumeBricks, AreKeptPerVoxelArray) {
    DICOMVolume volume;
    volume.dimensions = {3, 3, 3};
    volume.values = std::make_shared<const std::vector<float>>(27, 1.0f);
    const auto first = cachedVolumeBricks(volume);
    EXPECT_EQ(cachedVolumeBricks(volume), first);
    DICOMVolume other = volume;
    other.values = std::make_shared<const std::vector<float>>(27, 2.0f);
    const auto second = cachedVolumeBricks(other);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->maxima, std::vector<float>{2});
    EXPECT_EQ(first->maxima, std::vector<float>{1});
}

}  // namespace

}  // namespace varnholt
