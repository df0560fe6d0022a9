/*
 * Reduces a voxel grid to brick maxima and caches the results for recent volumes. volumeBricks
 * sizes the brick grid, then fills one z layer per parallel call, folding each voxel into every
 * brick that holds it. cachedVolumeBricks looks up the voxel array and dimensions in a small
 * static cache behind a mutex, and calls volumeBricks with the mutex released when nothing
 * matches.
 */
#include "volume/volume_bricks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "support/parallel_rows.h"

namespace varnholt {

namespace {

constexpr int kCellsPerBrick = 1 << VolumeBricks::kCellShift;
constexpr size_t kCachedVolumes = 4;

// Cells divided by 8, rounded up: 9 voxels make 8 cells and 1 brick, 10 voxels make 9 cells and 2
// bricks. A size of 0 or 1 still gives 1.
int brickCount(int size) { return (std::max(size - 1, 1) + kCellsPerBrick - 1) / kCellsPerBrick; }

/// The voxels of brick b along an axis of `size` voxels: first … last, inclusive.
std::pair<int, int> brickVoxels(int b, int size) {
    const int first = b * kCellsPerBrick;
    return {first, std::min(first + kCellsPerBrick, size - 1)};
}

// The weak pointer lets the voxel array be freed while its bricks are still cached.
struct CacheEntry {
    std::weak_ptr<const std::vector<float>> values;
    std::array<int, 3> dimensions{};
    std::shared_ptr<const VolumeBricks> bricks;
};

}  // namespace

VolumeBricks volumeBricks(const std::vector<float>& values, const std::array<int, 3>& dimensions) {
    const auto [columns, rows, slices] = dimensions;
    VolumeBricks bricks;
    bricks.counts = {brickCount(columns), brickCount(rows), brickCount(slices)};
    const auto [bx, by, bz] = bricks.counts;
    constexpr float kNone = -std::numeric_limits<float>::infinity();
    bricks.maxima.assign(static_cast<size_t>(bx) * static_cast<size_t>(by) * static_cast<size_t>(bz), kNone);
    const size_t rowStride = static_cast<size_t>(columns);
    const size_t planeStride = rowStride * static_cast<size_t>(rows);

    // One layer of bricks per call: each row of voxels is reduced to its x bricks once,
    // and those maxima go to every brick along y that holds the row.
    std::vector<unsigned char> moderateLayers(static_cast<size_t>(bz), 1);
    parallelRows(bz, {}, [&](int z) {
        bool moderate = true;
        float* const layer = bricks.maxima.data() + bricks.index(0, 0, z);
        std::vector<float> rowMaxima(static_cast<size_t>(bx));
        const auto [firstSlice, lastSlice] = brickVoxels(z, slices);
        for (int slice = firstSlice; slice <= lastSlice; ++slice)
            for (int y = 0; y < rows; ++y) {
                const float* const row = values.data() + static_cast<size_t>(slice) * planeStride + y * rowStride;
                for (int x = 0; x < bx; ++x) {
                    const auto [first, last] = brickVoxels(x, columns);
                    float largest = kNone;
                    for (int i = first; i <= last; ++i) {
                        if (std::isfinite(row[i])) largest = std::max(largest, row[i]);
                        // A NaN fails this comparison and an infinity exceeds the limit, so either
                        // clears the flag although the maximum ignores both.
                        moderate &= std::abs(row[i]) <= VolumeBricks::kModerateMagnitude;
                    }
                    rowMaxima[static_cast<size_t>(x)] = largest;
                }
                // Row y belongs to brick y / 8, and to the brick before when it is that brick's last row.
                const int own = std::min(y / kCellsPerBrick, by - 1);
                // With 17 rows, y = 8 goes to bricks 0 and 1, y = 9 fails the range test for brick
                // 0, and y = 16 is clamped from 2 to brick 1.
                for (int b = std::max(own - 1, 0); b <= own; ++b) {
                    const auto [first, last] = brickVoxels(b, rows);
                    if (y < first || y > last) continue;
                    float* const target = layer + static_cast<size_t>(b) * static_cast<size_t>(bx);
                    for (int x = 0; x < bx; ++x) target[x] = std::max(target[x], rowMaxima[static_cast<size_t>(x)]);
                }
            }
        // Each layer writes its own byte; the packed bits of a std::vector<bool> would race
        // between parallel calls.
        moderateLayers[static_cast<size_t>(z)] = moderate;
    });
    bricks.moderate = std::all_of(moderateLayers.begin(), moderateLayers.end(), [](unsigned char m) { return m != 0; });
    return bricks;
}

std::shared_ptr<const VolumeBricks> cachedVolumeBricks(const DICOMVolume& volume) {
    static std::mutex lock;
    static std::vector<CacheEntry> cache;
    {
        const std::lock_guard guard(lock);
        std::erase_if(cache, [](const CacheEntry& entry) { return entry.values.expired(); });
        for (const CacheEntry& entry : cache)
            if (entry.values.lock() == volume.values && entry.dimensions == volume.dimensions) return entry.bricks;
    }
    // Computed without the lock so that other lookups do not wait; two first calls at once may
    // each do the work. volume.values must not be null.
    auto bricks = std::make_shared<const VolumeBricks>(volumeBricks(*volume.values, volume.dimensions));
    const std::lock_guard guard(lock);
    // The entry added first goes, however recently it was used; callers holding its bricks keep
    // them through the shared pointer.
    if (cache.size() >= kCachedVolumes) cache.erase(cache.begin());
    cache.push_back({volume.values, volume.dimensions, bricks});
    return bricks;
}

}  // namespace varnholt
