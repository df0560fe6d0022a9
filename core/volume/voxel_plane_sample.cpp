#include "volume/voxel_plane_sample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "support/cancelled.h"
#include "volume/dicom_volume.h"
#include "volume/reslice_pixel_taps.h"
#include "volume/trilinear_sample.h"

namespace varnholt {

namespace {

constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();
constexpr size_t kPrefetchPixels = 8;  // how far ahead along a row a pixel's voxels are fetched
constexpr int kGroupRows = 4;          // rows across rows of voxels blended together

/// The x taps of a pixel whose two voxels are neighbours in the grid and mixed (no end
/// taken as it is): such pixels are blended two at a time.
bool pairable(const VoxelAxisTap& t) { return t.inside && t.upper == 1 && voxelBlend(t.fraction) == VoxelBlend::mixed; }

/// How the pixels of a row along a row of voxels are blended, fixed by their x taps:
/// neighbouring pairable pixels two at a time, taken from the left, the others one by
/// one. Worked out once for all the rows that share their x taps.
struct PixelPairing {
    struct Pair {
        size_t a = 0, b = 0;  // x offsets of the two pixels' lower voxels
        VoxelPair fractions{};
    };
    struct Run {
        size_t first = 0, end = 0;  // pixels first … end − 1, an even number, in pairs
    };
    std::vector<Pair> pairs;  // the pairs of all runs, in order
    std::vector<Run> runs;
};

PixelPairing pairPixels(const VoxelAxisTap* tx, size_t advance, size_t count) {
    PixelPairing pairing;
    for (size_t x = 0; x < count;) {
        const size_t first = x;
        for (; x + 1 < count && pairable(tx[x * advance]) && pairable(tx[(x + 1) * advance]); x += 2) {
            const VoxelAxisTap &t = tx[x * advance], &next = tx[(x + 1) * advance];
            pairing.pairs.push_back({t.lower, next.lower, VoxelPair{t.fraction, next.fraction}});
        }
        if (x > first)
            pairing.runs.push_back({first, x});
        else
            ++x;
    }
    return pairing;
}

/// The voxel rows of the next row of pixels that this row does not read: fetched while
/// this row is blended, at the columns its pairs reach. Where the plane crosses slices,
/// as the coronal plane does, each row starts in a slice the hardware has not yet fetched
/// ahead in, about a megabyte from the last, and would wait for its first lines: both
/// rows along y of one new slice, or the lower row of each of two. Along the slices
/// (axial) the next row's upper row of voxels in both, which the hardware, following two
/// streams a megabyte apart, would otherwise fetch late.
struct NextRowFetch {
    const float* first = nullptr;  // none: nothing to fetch
    const float* second = nullptr;
};

NextRowFetch nextRowFetch(const float* data, const VoxelAxisTap& tz, const VoxelAxisTap& nextY,
                          const VoxelAxisTap& nextZ) {
    if (!(nextY.inside && nextZ.inside)) return {};
    const auto read = [&](size_t slice) { return tz.inside && (slice == tz.lower || slice == tz.lower + tz.upper); };
    std::array<const float*, 2> rows{};
    size_t found = 0;
    for (const size_t slice : {nextZ.lower, nextZ.lower + nextZ.upper})
        if (!read(slice) && (found == 0 || rows[0] != data + slice + nextY.lower))
            rows[found++] = data + slice + nextY.lower;
    if (found == 0) {
        // The same slices: the next row's upper row of voxels in both.
        const float* upper = data + nextZ.lower + nextY.lower + nextY.upper;
        return {upper, upper + nextZ.upper};
    }
    return {rows[0], found == 2 ? rows[1] : rows[0] + nextY.upper};
}

/// Two pixels of a row whose y and z taps are shared, both pairable: the lanes hold the
/// two pixels, and every blend along x, then y, then z is blendVoxelTaps's, lane by lane.
template <VoxelBlend alongY, VoxelBlend alongZ>
[[gnu::always_inline]] inline VoxelPair blendPixelPair(const float* base, size_t yUpper, size_t zUpper, double fy,
                                                       double fz, size_t a, size_t b, VoxelPair t) {
    const auto blendY = [&](const float* row) -> VoxelPair {
        if constexpr (alongY == VoxelBlend::lower) {
            return blendTwoPixelsAlongX(row, a, b, t);
        } else if constexpr (alongY == VoxelBlend::upper) {
            return blendTwoPixelsAlongX(row + yUpper, a, b, t);
        } else {
            const VoxelPair lower = blendTwoPixelsAlongX(row, a, b, t);
            return lower + fy * (blendTwoPixelsAlongX(row + yUpper, a, b, t) - lower);
        }
    };
    if constexpr (alongZ == VoxelBlend::lower) {
        return blendY(base);
    } else if constexpr (alongZ == VoxelBlend::upper) {
        return blendY(base + zUpper);
    } else {
        const VoxelPair lower = blendY(base);
        return lower + fz * (blendY(base + zUpper) - lower);
    }
}

/// One row whose y and z taps are the same for every pixel: the blends along y and z
/// are chosen once for the row (an end reads only its own voxels), those along x per
/// pixel, two neighbouring pixels at once where both allow it.
/// Bit for bit blendVoxelTaps at each pixel.
template <VoxelBlend alongY, VoxelBlend alongZ>
void blendRowAlongX(float* line, size_t count, const float* data, const VoxelAxisTap* tx, size_t advance,
                    const PixelPairing& pairing, const VoxelAxisTap& ty, const VoxelAxisTap& tz, NextRowFetch fetch) {
    const float* const base = data + ty.lower + tz.lower;
    const size_t yUpper = ty.upper, zUpper = tz.upper;
    const double fy = ty.fraction, fz = tz.fraction;
    constexpr bool kTwoRows = alongY == VoxelBlend::mixed || alongZ == VoxelBlend::mixed;
    const auto finite = [](double value) {
        const float result = static_cast<float>(value);
        return std::isfinite(result) ? result : kMissing;
    };
    const auto single = [&](const VoxelAxisTap& t) -> float {
        if (!t.inside) return kMissing;
        const float* const p = base + t.lower;
        if (kTwoRows && t.upper == 1 && voxelBlend(t.fraction) == VoxelBlend::mixed) {
            // Voxel and neighbour are adjacent: the rows blended along y or z go in the two
            // lanes of one pair, blended along x together.
            double value;
            if constexpr (alongY == VoxelBlend::mixed && alongZ == VoxelBlend::mixed) {
                const VoxelPair near = blendTwoRowsAlongX(p, p + yUpper, t.fraction);
                const VoxelPair far = blendTwoRowsAlongX(p + zUpper, p + zUpper + yUpper, t.fraction);
                const VoxelPair lower = __builtin_shufflevector(near, far, 0, 2);
                const VoxelPair upper = __builtin_shufflevector(near, far, 1, 3);
                value = blendLanes(lower + fy * (upper - lower), fz);
            } else if constexpr (alongY == VoxelBlend::mixed) {
                const float* const q = alongZ == VoxelBlend::lower ? p : p + zUpper;
                value = blendLanes(blendTwoRowsAlongX(q, q + yUpper, t.fraction), fy);
            } else {
                const float* const q = alongY == VoxelBlend::lower ? p : p + yUpper;
                value = blendLanes(blendTwoRowsAlongX(q, q + zUpper, t.fraction), fz);
            }
            return finite(value);
        }
        const auto blendX = [&](const float* q) { return blendVoxels(t.fraction, q[0], q[t.upper]); };
        const auto blendY = [&](const float* q) {
            return blendKnownVoxels<alongY>(
                fy, [&] { return blendX(q); }, [&] { return blendX(q + yUpper); });
        };
        return finite(blendKnownVoxels<alongZ>(
            fz, [&] { return blendY(p); }, [&] { return blendY(p + zUpper); }));
    };
    const PixelPairing::Pair* pair = pairing.pairs.data();
    size_t x = 0;
    for (const PixelPairing::Run& run : pairing.runs) {
        for (; x < run.first; ++x) line[x] = single(tx[x * advance]);
        for (; x < run.end; x += 2, ++pair) {
            if (fetch.first) {
                __builtin_prefetch(fetch.first + pair->a);
                __builtin_prefetch(fetch.second + pair->a);
            }
            storeFinitePair(
                line + x,
                blendPixelPair<alongY, alongZ>(base, yUpper, zUpper, fy, fz, pair->a, pair->b, pair->fractions),
                kMissing);
        }
    }
    for (; x < count; ++x) line[x] = single(tx[x * advance]);
}

template <VoxelBlend alongY>
void blendRowAlongX(VoxelBlend alongZ, float* line, size_t count, const float* data, const VoxelAxisTap* tx,
                    size_t advance, const PixelPairing& pairing, const VoxelAxisTap& ty, const VoxelAxisTap& tz,
                    NextRowFetch fetch) {
    switch (alongZ) {
        case VoxelBlend::lower:
            return blendRowAlongX<alongY, VoxelBlend::lower>(line, count, data, tx, advance, pairing, ty, tz, fetch);
        case VoxelBlend::upper:
            return blendRowAlongX<alongY, VoxelBlend::upper>(line, count, data, tx, advance, pairing, ty, tz, fetch);
        case VoxelBlend::mixed:
            return blendRowAlongX<alongY, VoxelBlend::mixed>(line, count, data, tx, advance, pairing, ty, tz, fetch);
    }
}

/// A row along a row of voxels (y and z taps shared by its pixels), its pixels paired
/// as `pairing` says.
void blendRowAlongX(float* line, size_t count, const float* data, const VoxelAxisTap* tx, size_t advance,
                    const PixelPairing& pairing, const VoxelAxisTap& ty, const VoxelAxisTap& tz, NextRowFetch fetch) {
    if (!(ty.inside && tz.inside)) {
        std::fill(line, line + count, kMissing);
        return;
    }
    const VoxelBlend alongZ = voxelBlend(tz.fraction);
    switch (voxelBlend(ty.fraction)) {
        case VoxelBlend::lower:
            return blendRowAlongX<VoxelBlend::lower>(alongZ, line, count, data, tx, advance, pairing, ty, tz, fetch);
        case VoxelBlend::upper:
            return blendRowAlongX<VoxelBlend::upper>(alongZ, line, count, data, tx, advance, pairing, ty, tz, fetch);
        case VoxelBlend::mixed:
            return blendRowAlongX<VoxelBlend::mixed>(alongZ, line, count, data, tx, advance, pairing, ty, tz, fetch);
    }
}

/// The blends along x, then y, of one row's voxels in the slices its pixels reach, worked
/// out as the pixels first ask for them: the last two are kept, which along a row that
/// moves through the slices in either direction are the two the next pixel mostly needs.
class SliceBlends {
public:
    SliceBlends(const float* data, const VoxelAxisTap& tx, const VoxelAxisTap& ty)
        : base_(data + tx.lower + ty.lower), tx_(tx), ty_(ty) {}

    /// The blend in the slice at `offset` (its index × the slice stride).
    double at(size_t offset) {
        if (offset == offsets_[0]) return use(0);
        if (offset == offsets_[1]) return use(1);
        const int slot = older_;
        const float* const p = base_ + offset;
        const auto alongX = [&](const float* q) { return blendVoxels(tx_.fraction, q[0], q[tx_.upper]); };
        offsets_[slot] = offset;
        values_[slot] = blendVoxels(ty_.fraction, alongX(p), alongX(p + ty_.upper));
        return use(slot);
    }

private:
    double use(int slot) {
        older_ = 1 - slot;
        return values_[slot];
    }

    const float* base_;
    VoxelAxisTap tx_, ty_;
    std::array<size_t, 2> offsets_{std::numeric_limits<size_t>::max(), std::numeric_limits<size_t>::max()};
    std::array<double, 2> values_{};
    int older_ = 0;
};

/// One row whose x and y taps are the same for every pixel: each pixel blends along z the
/// blends along x and y of its two slices, which neighbouring pixels share.
/// Bit for bit blendVoxelTaps at each pixel.
void blendRowAcrossSlices(float* line, size_t count, const float* data, const VoxelAxisTap& tx, const VoxelAxisTap& ty,
                          const VoxelAxisTap* tz, size_t advance) {
    if (!(tx.inside && ty.inside)) {
        std::fill(line, line + count, kMissing);
        return;
    }
    SliceBlends slices(data, tx, ty);
    for (size_t x = 0; x < count;) {
        const VoxelAxisTap& first = tz[x * advance];
        if (!first.inside) {
            line[x++] = kMissing;
            continue;
        }
        // The pixels from here on between the same two slices.
        const double lower = slices.at(first.lower), upper = slices.at(first.lower + first.upper);
        const size_t lowerSlice = first.lower, upperStep = first.upper;
        for (; x < count; ++x) {
            const VoxelAxisTap& t = tz[x * advance];
            if (!(t.inside && t.lower == lowerSlice && t.upper == upperStep)) break;
            const float result = static_cast<float>(blendVoxels(t.fraction, lower, upper));
            line[x] = std::isfinite(result) ? result : kMissing;
        }
    }
}

}  // namespace

void sampleVoxelPlane(const DICOMVolume& volume, const VoxelPlaneGrid& plane, float* out, std::stop_token stop,
                      const ResliceUnits& run, const ResliceRowsWritten& written) {
    const int width = plane.width, height = plane.height;
    const DICOMVector start = plane.start, perColumn = plane.perColumn, perRow = plane.perRow;
    // An empty volume has no values; every pixel then lies outside its grid.
    const VoxelGrid grid{volume.values ? volume.values->data() : nullptr, volume.dimensions[0], volume.dimensions[1],
                         volume.dimensions[2]};
    const PixelTaps pixelTaps(volume, start, perColumn, perRow, width);
    const VoxelAxisTap* const imageColumns = pixelTaps.imageTaps(0);
    const PixelPairing imagePairing =
        imageColumns ? pairPixels(imageColumns, 1, static_cast<size_t>(width)) : PixelPairing{};
    // A row along a row of voxels: its pixels blended two at a time where they pair.
    const auto rowAlongVoxels = [&](int y) {
        throwIfStopped(stop);
        float* const line = out + static_cast<size_t>(y) * static_cast<size_t>(width);
        PixelTaps::Row taps;
        pixelTaps.fill(taps, y);
        const auto [tx, ty, tz] = taps.taps;
        const size_t ax = taps.advance[0], count = static_cast<size_t>(width);
        const NextRowFetch fetch =
            y + 1 < height ? nextRowFetch(grid.data, tz[0], pixelTaps.rowTap(1, y + 1), pixelTaps.rowTap(2, y + 1))
                           : NextRowFetch{};
        if (tx == imageColumns) {
            blendRowAlongX(line, count, grid.data, tx, ax, imagePairing, ty[0], tz[0], fetch);
        } else {
            blendRowAlongX(line, count, grid.data, tx, ax, pairPixels(tx, ax, count), ty[0], tz[0], fetch);
        }
        if (written) written(y, 1);
    };
    // Rows across rows or planes of voxels (the sagittal plane, tilted planes) are blended
    // kGroupRows at a time, pixel by pixel: neighbouring rows mostly share planes of voxels,
    // whose lines are then read once, while in the first-level cache. Within a plane those
    // lines lie a row of voxels apart, a power of two that puts them in a few cache sets,
    // so the lines one row read are gone before the next row comes to them. The voxels of
    // a pixel a few ahead are fetched while this one is blended.
    const auto rowGroup = [&](int group) {
        throwIfStopped(stop);
        const int first = kGroupRows * group;
        const int n = std::min(kGroupRows, height - first);
        std::array<PixelTaps::Row, kGroupRows> taps;
        std::array<float*, kGroupRows> lines{};
        for (int r = 0; r < n; ++r) {
            pixelTaps.fill(taps[r], first + r);
            lines[r] = out + static_cast<size_t>(first + r) * static_cast<size_t>(width);
        }
        const size_t count = static_cast<size_t>(width);
        const auto tapsAt = [&](const PixelTaps::Row& t, size_t x, int axis) -> const VoxelAxisTap& {
            return t.taps[axis][x * t.advance[axis]];
        };
        for (size_t x = 0; x < count; ++x) {
            const size_t a = x + kPrefetchPixels;
            for (int r = 0; r < n; ++r) {
                const PixelTaps::Row& t = taps[r];
                if (a < count) prefetchVoxelTaps(grid.data, tapsAt(t, a, 0), tapsAt(t, a, 1), tapsAt(t, a, 2));
                lines[r][x] = blendVoxelTaps(grid.data, tapsAt(t, x, 0), tapsAt(t, x, 1), tapsAt(t, x, 2));
            }
        }
        if (written) written(first, n);
    };
    // A row through the slices at one voxel of each (an axial or coronal plane across
    // sagittal slices): its pixels blend the voxels of each slice once between them.
    const auto rowAcrossSlices = [&](int y) {
        throwIfStopped(stop);
        PixelTaps::Row taps;
        pixelTaps.fill(taps, y);
        blendRowAcrossSlices(out + static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width),
                             grid.data, taps.taps[0][0], taps.taps[1][0], taps.taps[2], taps.advance[2]);
        if (written) written(y, 1);
    };
    if (pixelTaps.rowsAlongVoxelRows()) {
        run(height, rowAlongVoxels);
        return;
    }
    if (pixelTaps.rowsAcrossSlices()) {
        run(height, rowAcrossSlices);
        return;
    }
    // A plane at one column of voxels (the untilted sagittal plane, or one tilted about x)
    // reads two neighbouring voxels of every row it crosses, rows that lie a row of voxels
    // apart: the blends along x of all of them are worked out first, slice after slice,
    // each read once, and the rows of pixels blend those along y and z.
    const std::optional<VoxelAxisTap> columnTap =
        pixelTaps.atOneColumn() ? std::optional(pixelTaps.rowTap(0, 0)) : std::nullopt;
    if (columnTap && columnTap->inside) {
        const PixelTaps blendTaps(volume, start, perColumn, perRow, width, atOneColumnStrides(volume));
        blendPlaneAtOneColumn(grid, *columnTap, blendTaps, out, width, height, stop, run, written);
    } else {
        run((height + kGroupRows - 1) / kGroupRows, rowGroup);
    }
}

}  // namespace varnholt
