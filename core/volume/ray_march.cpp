/*
 * Works out which bricks of a volume cannot exceed the threshold under a given window, so that
 * rays may pass over them, and compiles the two row loops. The constructor marks bricks from their
 * maxima and then folds the marks into coarser blocks. A small cache shared between threads hands
 * the same result to later images with equal voxels, window and threshold.
 */
#include "volume/ray_march.h"

#include <mutex>

namespace varnholt {

namespace {

// Scales with the maximum but not below 1: a maximum of 1000 is tested as 1000.01, and 0.2 as
// 0.20001.
constexpr double kValueMargin = 1e-5;
constexpr double kWindowMargin = 1e-9;
constexpr size_t kCachedSpaces = 4;

struct CachedSpace {
    // Weak, so that the cache does not keep a closed volume's voxels in memory.
    std::weak_ptr<const std::vector<float>> values;
    std::array<int, 3> dimensions{};
    DICOMWindow window;
    double threshold = 0;
    std::shared_ptr<const RayEmptySpace> space;
};

}  // namespace

RayEmptySpace::RayEmptySpace(const DICOMVolume& volume, const DICOMWindow& window, double threshold)
    : bricks_(cachedVolumeBricks(volume)), sizes_(volume.dimensions) {
    empty_.resize(bricks_->maxima.size());
    for (size_t i = 0; i < empty_.size(); ++i) {
        const float largest = bricks_->maxima[i];
        // No finite value in the brick. Handled apart because the margin of an infinite maximum is
        // infinite too, and their sum would be NaN, leaving the brick marked as not empty.
        if (largest == -std::numeric_limits<float>::infinity()) {
            empty_[i] = 1;
            continue;
        }
        // A margin above the maximum and below the threshold covers the rounding of the
        // blends and of the window's own arithmetic.
        const auto bound = static_cast<float>(largest + kValueMargin * std::max(1.0, std::abs(double(largest))));
        // Near the float limit the bound overflows, and the window would take it for no value.
        empty_[i] = std::isfinite(bound) && window.normalized(bound) <= threshold - kWindowMargin;
    }
    const std::array<int, 3>& counts = bricks_->counts;
    // Rounded up, so 9 bricks make 3 blocks, the last only partly filled.
    for (int axis = 0; axis < 3; ++axis) blockCounts_[axis] = (counts[axis] + (1 << kBlockShift) - 1) >> kBlockShift;
    // Both marks start set and each brick clears one of them. A mixed block ends with neither and
    // is crossed brick by brick.
    emptyBlocks_.assign(static_cast<size_t>(blockCounts_[0]) * blockCounts_[1] * blockCounts_[2], 1);
    fullBlocks_.assign(emptyBlocks_.size(), 1);
    for (int z = 0; z < counts[2]; ++z)
        for (int y = 0; y < counts[1]; ++y)
            for (int x = 0; x < counts[0]; ++x) {
                const size_t b = blockIndex(block({x, y, z}));
                if (empty_[bricks_->index(x, y, z)])
                    fullBlocks_[b] = 0;
                else
                    emptyBlocks_[b] = 0;
            }
}

void castRayRowOfVoxels(const RayMarch& march, int i, float* out, const std::stop_token& stop) {
    castRayRow<RaySampling::voxels>(march, i, out, stop);
}

void castRayRowOfLanes(const RayMarch& march, int i, float* out, const std::stop_token& stop) {
    castRayRow<RaySampling::lanes>(march, i, out, stop);
}

std::shared_ptr<const RayEmptySpace> cachedRayEmptySpace(const DICOMVolume& volume, const DICOMWindow& window,
                                                         double threshold) {
    static std::mutex lock;
    static std::vector<CachedSpace> cache;
    const auto matches = [&](const CachedSpace& entry) {
        return entry.values.lock() == volume.values && entry.dimensions == volume.dimensions &&
               entry.window == window && entry.threshold == threshold;
    };
    {
        const std::lock_guard guard(lock);
        // Drops entries whose voxels are gone, and with them their brick marks.
        std::erase_if(cache, [](const CachedSpace& entry) { return entry.values.expired(); });
        for (const CachedSpace& entry : cache)
            if (matches(entry)) return entry.space;
    }
    // Built outside the lock so other lookups need not wait. Two threads that miss together both
    // build and store equal entries, which costs only time and a place.
    auto space = std::make_shared<const RayEmptySpace>(volume, window, threshold);
    const std::lock_guard guard(lock);
    // Evicts the entry added first; a hit does not renew an entry's place.
    if (cache.size() >= kCachedSpaces) cache.erase(cache.begin());
    cache.push_back({volume.values, volume.dimensions, window, threshold, space});
    return space;
}

}  // namespace varnholt
