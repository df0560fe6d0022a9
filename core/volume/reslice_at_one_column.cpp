#include "volume/reslice_at_one_column.h"

#include <cmath>
#include <limits>
#include <vector>

#include "support/cancelled.h"

namespace varnholt {

namespace {

constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();
constexpr size_t kPrefetchRows = 16;  // how far ahead along a column of voxels its rows are fetched

/// The blend along x at tap tx of every row of voxels in slice `slice`: column[y] mixes
/// voxels (x, y) and (x + 1, y) as blendVoxelTaps mixes them first.
void blendColumnPairs(const VoxelGrid& grid, const VoxelAxisTap& tx, int slice, double* column) {
    const size_t columns = static_cast<size_t>(grid.columns), rows = static_cast<size_t>(grid.rows);
    const float* p = grid.data + tx.lower + static_cast<size_t>(slice) * columns * rows;
    const size_t ahead = kPrefetchRows * columns;
    for (size_t y = 0; y < rows; ++y, p += columns) {
        if (y + kPrefetchRows < rows) {
            __builtin_prefetch(p + ahead);
            __builtin_prefetch(p + ahead + tx.upper);
        }
        column[y] = blendVoxels(tx.fraction, p[0], p[tx.upper]);
    }
}

/// One row of a plane at one column of voxels from the blends along x (blendColumnPairs
/// of every slice, slice after slice): the blends along y, then z, of blendVoxelTaps.
void blendRowOfColumns(float* line, size_t count, const double* columns, const PixelTaps::Row& taps) {
    for (size_t x = 0; x < count; ++x) {
        const VoxelAxisTap& ty = taps.taps[1][x * taps.advance[1]];
        const VoxelAxisTap& tz = taps.taps[2][x * taps.advance[2]];
        if (!(ty.inside && tz.inside)) {
            line[x] = kMissing;
            continue;
        }
        const double* q = columns + ty.lower + tz.lower;
        const auto alongY = [&](const double* r) { return blendVoxels(ty.fraction, r[0], r[ty.upper]); };
        const float result = static_cast<float>(blendVoxels(tz.fraction, alongY(q), alongY(q + tz.upper)));
        line[x] = std::isfinite(result) ? result : kMissing;
    }
}

}  // namespace

std::array<size_t, 3> atOneColumnStrides(const DICOMVolume& volume) {
    return {0, 1, static_cast<size_t>(volume.dimensions[1])};
}

void blendPlaneAtOneColumn(const VoxelGrid& grid, const VoxelAxisTap& column, const PixelTaps& blendTaps, float* out,
                           int width, int height, std::stop_token stop, const ResliceUnits& run,
                           const ResliceRowsWritten& written) {
    const size_t sliceLength = static_cast<size_t>(grid.rows);
    // Kept for the thread's next reslice, which is mostly of the same volume: a fresh
    // buffer would be faulted in page by page every time.
    thread_local std::vector<double> reused;
    std::vector<double>& blends = reused;  // the calling thread's, where the pool's threads also write
    blends.resize(sliceLength * static_cast<size_t>(grid.slices));
    run(grid.slices, [&](int z) {
        throwIfStopped(stop);
        blendColumnPairs(grid, column, z, blends.data() + sliceLength * static_cast<size_t>(z));
    });
    run(height, [&](int y) {
        throwIfStopped(stop);
        PixelTaps::Row taps;
        blendTaps.fill(taps, y);
        blendRowOfColumns(out + static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width),
                          blends.data(), taps);
        if (written) written(y, 1);
    });
}

}  // namespace varnholt
