#pragma once
// Samples the layers of a field grid. A sample is the trilinear blend of the voxels its
// ticks name, blended along x, then y, then z, each blend in double from float operands
// and rounded back to float; a neighbour of weight 0 takes no part. The xy-blends of a
// volume slice are kept for the two slices used last, so that consecutive layers
// between the same two slices blend each slice once; runs of columns per slice and grid
// row may limit the blends to the samples a caller needs. Blends run two columns at a
// time in double lanes (four with AVX2) with the same IEEE operations as one at a time.
// While a slice is blended, the voxel rows of the next slice are read into the cache, so
// that its blends wait less for memory. A mask of one selected label is blended only
// where a sample's voxels are not all on one side: a sample whose voxels all hold the
// label is 1 and one whose voxels all lack it 0, which is exactly what the blend gives
// (weights 1 − w and w add up to 1 in double).
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "reconstruction/field_surface/field_grid.h"
#include "reconstruction/field_surface/field_wide_blends.h"

namespace varnholt {

/// A run of grid columns begin … end − 1 of one grid row (none when end <= begin).
struct FieldColumns {
    int begin = 0;
    int end = 0;
};

/// The voxel offsets of the slices the layers of the grid blend, ascending (a weight-0
/// tick takes only its lower one).
inline std::vector<std::ptrdiff_t> fieldSlices(const FieldGrid& grid) {
    std::vector<std::ptrdiff_t> slices;
    for (const FieldAxis::Tick& tick : grid.z.ticks)
        for (const std::ptrdiff_t slice : {tick.index, tick.next})
            if ((slice == tick.index || tick.weight != 0) && (slices.empty() || slice > slices.back()))
                slices.push_back(slice);
    return slices;
}

/// The place of a slice of fieldSlices in that list.
inline size_t fieldSlicePlace(const std::vector<std::ptrdiff_t>& slices, std::ptrdiff_t slice) {
    return static_cast<size_t>(std::lower_bound(slices.begin(), slices.end(), slice) - slices.begin());
}

/// The values of an intensity surface: the volume's samples.
struct FieldVolumeValues {
    const float* values;
    float operator()(std::ptrdiff_t offset) const { return values[offset]; }
};

/// The values of a label surface: 1 for a selected label, else 0.
struct FieldMaskValues {
    const std::uint8_t* mask;
    const float* lookup;
    float operator()(std::ptrdiff_t offset) const { return lookup[mask[offset]]; }
};

template <class Values>
class FieldLayerSampler {
public:
    FieldLayerSampler(const FieldGrid& grid, Values values) : grid_(grid), values_(values) {
        const size_t columns = grid.x.ticks.size();
        for (const FieldAxis::Tick& tick : grid.x.ticks) {
            index_.push_back(tick.index);
            next_.push_back(tick.next);
            weight_.push_back(tick.weight);
            rest_.push_back(1 - tick.weight);
            if (tick.weight == 0) unblended_.push_back(index_.size() - 1);
        }
        // Columns whose upper neighbour is the next voxel of the row, taken two at a time.
        while (paired_ < columns && next_[paired_] == index_[paired_] + 1) ++paired_;
        paired_ &= ~size_t{1};
        slices_ = fieldSlices(grid);
        if constexpr (!kVolume) {
            soleLabel_ = soleLabel(values_.lookup);
            if (soleLabel_ >= 0 && columns > 0)
                sides_.resize(static_cast<size_t>(next_.back() - index_.front()) + 1);
        }
    }

    /// The samples of grid layer k, rows of grid columns. With sliceColumns (per slice of
    /// fieldSlices, one run per grid row), only those columns of each slice are blended and
    /// the samples of the others are NaN.
    void layer(int k, float* out, const FieldColumns* sliceColumns = nullptr) {
        const FieldAxis::Tick& tz = grid_.z.ticks[static_cast<size_t>(k)];
        const size_t count = index_.size() * grid_.y.ticks.size();
        const float* lower = plane(tz.index, sliceColumns);
        if (tz.weight == 0) {
            std::copy(lower, lower + count, out);
            return;
        }
        const float* upper = plane(tz.next, sliceColumns);
        const Pair rest = {1 - tz.weight, 1 - tz.weight}, weight = {tz.weight, tz.weight};
        size_t i = 0;
        if (wide_) {
            i = count & ~size_t{3};
            fieldWideBlend(lower, upper, rest[0], weight[0], i, out);
        }
        for (; i + 2 <= count; i += 2) store(out + i, rest * load(lower + i) + weight * load(upper + i));
        for (; i < count; ++i) out[i] = blend(lower[i], rest[0], tz.weight, upper[i]);
    }

    /// The xy-blends of the volume slice at the given offset on the grid's rows and
    /// columns, written to out (rows of grid columns): what layer() blends along z. With
    /// rowColumns (one run per grid row), only those columns are blended; the others get NaN.
    void blendSlice(std::ptrdiff_t slice, float* out, const FieldColumns* rowColumns = nullptr) const;

private:
    struct Plane {
        std::ptrdiff_t slice = -1;  // voxel offset of the slice, or −1 for none yet
        unsigned used = 0;
        std::vector<float> values;
    };

    using Pair = double __attribute__((vector_size(16)));
    using FloatPair = float __attribute__((vector_size(8)));

    static float blend(float v, double rest, double weight, float w) {
        return static_cast<float>(rest * static_cast<double>(v) + weight * static_cast<double>(w));
    }
    static Pair load(const float* p) {
        FloatPair f;
        std::memcpy(&f, p, sizeof f);
        return __builtin_convertvector(f, Pair);
    }
    static Pair load(const double* p) {
        Pair d;
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    static Pair rounded(Pair v) { return __builtin_convertvector(__builtin_convertvector(v, FloatPair), Pair); }
    static void store(float* p, Pair v) {
        const FloatPair f = __builtin_convertvector(v, FloatPair);
        std::memcpy(p, &f, sizeof f);
    }

    /// The xy-blends of the volume slice at the given offset, from the two kept last.
    const float* plane(std::ptrdiff_t slice, const FieldColumns* sliceColumns) {
        ++clock_;
        for (Plane& plane : planes_)
            if (plane.slice == slice) {
                plane.used = clock_;
                return plane.values.data();
            }
        Plane& plane = planes_[0].used <= planes_[1].used ? planes_[0] : planes_[1];
        plane.slice = slice;
        plane.used = clock_;
        plane.values.resize(index_.size() * grid_.y.ticks.size());
        blendSlice(slice, plane.values.data(),
                   sliceColumns ? sliceColumns + fieldSlicePlace(slices_, slice) * grid_.y.ticks.size() : nullptr);
        return plane.values.data();
    }

    /// The byte value whose lookup is 1 when every other byte's is +0, else −1.
    static int soleLabel(const float* lookup) {
        int label = -1;
        for (int value = 0; value < 256; ++value) {
            const float entry = lookup[value];
            if (std::bit_cast<std::uint32_t>(entry) == std::bit_cast<std::uint32_t>(1.0f) && label < 0)
                label = value;
            else if (std::bit_cast<std::uint32_t>(entry) != 0)
                return -1;
        }
        return label;
    }

    /// Columns begin … end − 1 of a grid row of a sole-label mask, on the voxel row at offset
    /// a, blended along y with the one at b by weight wy unless wy is 0.
    void blendMaskRow(std::ptrdiff_t a, std::ptrdiff_t b, double wy, size_t begin, size_t end, float* out) const;

    // Voxel rows are read ahead: those of the next slice while a plane is blended, or else
    // those of the grid row this many rows on.
    static constexpr size_t kRowsAhead = 3;
    static constexpr std::ptrdiff_t kLineFloats = 16;  // floats per cache line
    static constexpr std::ptrdiff_t kLineBytes = 64;
    void prefetchRow(std::ptrdiff_t row) const {
        if constexpr (kVolume) {
            const float* voxels = values_.values + row;
            for (std::ptrdiff_t o = index_.front(); o < next_.back(); o += kLineFloats) __builtin_prefetch(voxels + o);
            __builtin_prefetch(voxels + next_.back());
        } else {
            const std::uint8_t* voxels = values_.mask + row;
            for (std::ptrdiff_t o = index_.front(); o < next_.back(); o += kLineBytes) __builtin_prefetch(voxels + o);
            __builtin_prefetch(voxels + next_.back());
        }
    }

    /// The x-blends of columns i and i + 1 (both below paired_) on the voxel row at an
    /// offset, before rounding; a column of weight 0 is overwritten afterwards by its
    /// lower neighbour.
    Pair alongX(std::ptrdiff_t row, size_t i) const;
    /// The x-blend of column i on the voxel row at an offset, rounded.
    float alongX1(std::ptrdiff_t row, size_t i) const;

    const FieldGrid& grid_;
    Values values_;
    std::vector<std::ptrdiff_t> index_, next_;  // per grid column
    std::vector<double> weight_, rest_;         // per grid column: w and 1 − w
    std::vector<size_t> unblended_;             // the grid columns of weight 0
    size_t paired_ = 0;                         // the leading columns blended two at a time
    static constexpr bool kVolume = std::is_same_v<Values, FieldVolumeValues>;
    bool wide_ = fieldWideBlends();       // four double lanes where the processor allows
    std::vector<std::ptrdiff_t> slices_;  // the voxel offsets of the slices blended, ascending
    std::array<Plane, 2> planes_;
    unsigned clock_ = 0;
    int soleLabel_ = -1;  // the one label a mask selects, or −1
    // Per voxel of the grid's columns, how many of the two voxel rows a grid row blends
    // hold the sole label (twice the one row's for a row of weight 0): scratch of one row.
    mutable std::vector<std::uint8_t> sides_;
};

template <class Values>
void FieldLayerSampler<Values>::blendSlice(std::ptrdiff_t slice, float* out, const FieldColumns* rowColumns) const {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const size_t columns = index_.size();
    const std::vector<FieldAxis::Tick>& yTicks = grid_.y.ticks;
    // The slice blended after this one, or −1.
    const auto later = std::upper_bound(slices_.begin(), slices_.end(), slice);
    const std::ptrdiff_t following = later != slices_.end() ? *later : -1;
    for (size_t r = 0; r < yTicks.size(); ++r, out += columns) {
        const size_t begin = rowColumns ? static_cast<size_t>(rowColumns[r].begin) : 0;
        const size_t end = rowColumns ? static_cast<size_t>(rowColumns[r].end) : columns;
        if (begin >= end) {
            std::fill(out, out + columns, kNaN);
            continue;
        }
        std::fill(out, out + begin, kNaN);
        std::fill(out + end, out + columns, kNaN);
        const FieldAxis::Tick& ty = yTicks[r];
        // The four-lane y-blend reads the next slice's two rows ahead itself, spread over its steps.
        const bool nextSlice = following >= 0;
        const bool spread = kVolume && wide_ && ty.weight != 0 && nextSlice;
        if (!spread && nextSlice) {
            prefetchRow(ty.index + following);
            if (ty.weight != 0) prefetchRow(ty.next + following);
        } else if (!nextSlice && r + kRowsAhead < yTicks.size()) {
            const FieldAxis::Tick& ahead = yTicks[r + kRowsAhead];
            prefetchRow(ahead.index + slice);
            if (ahead.weight != 0) prefetchRow(ahead.next + slice);
        }
        const std::ptrdiff_t a = ty.index + slice;
        if constexpr (!kVolume) {
            if (soleLabel_ >= 0) {
                blendMaskRow(a, ty.next + slice, ty.weight, begin, end, out);
                continue;
            }
        }
        // Columns begin … pairedEnd − 1 two (or four) at a time, the rest one at a time.
        const size_t pairedEnd = std::max(begin, std::min(end, paired_));
        const size_t wideEnd = begin + ((pairedEnd - begin) & ~size_t{3});
        size_t i = begin;
        if (ty.weight == 0) {
            if constexpr (kVolume) {
                if (wide_) {
                    fieldWideBlendAlongX(values_.values + a, index_.data() + begin, rest_.data() + begin,
                                         weight_.data() + begin, wideEnd - begin, out + begin);
                    i = wideEnd;
                }
            }
            for (; i + 2 <= pairedEnd; i += 2) store(out + i, alongX(a, i));
            for (; i < end; ++i) out[i] = alongX1(a, i);
            for (const size_t c : unblended_)
                if (c >= begin && c < end) out[c] = values_(a + index_[c]);
        } else {
            const std::ptrdiff_t b = ty.next + slice;
            const double wy = ty.weight, ry = 1 - ty.weight;
            const Pair rest = {ry, ry}, weight = {wy, wy};
            if constexpr (kVolume) {
                if (wide_) {
                    // The same grid row's voxel rows in the next slice.
                    const float* ahead = values_.values + index_[begin] + (following - slice);
                    fieldWideBlendAlongXY(values_.values + a, values_.values + b, index_.data() + begin,
                                          rest_.data() + begin, weight_.data() + begin, ry, wy, wideEnd - begin,
                                          out + begin, spread ? ahead + a : nullptr, spread ? ahead + b : nullptr,
                                          static_cast<size_t>(next_[end - 1] - index_[begin] + 1));
                    i = wideEnd;
                }
            }
            for (; i + 2 <= pairedEnd; i += 2)
                store(out + i, rest * rounded(alongX(a, i)) + weight * rounded(alongX(b, i)));
            for (; i < end; ++i) out[i] = blend(alongX1(a, i), ry, wy, alongX1(b, i));
            for (const size_t c : unblended_)
                if (c >= begin && c < end) out[c] = blend(values_(a + index_[c]), ry, wy, values_(b + index_[c]));
        }
    }
}

template <class Values>
void FieldLayerSampler<Values>::blendMaskRow(std::ptrdiff_t a, std::ptrdiff_t b, double wy, size_t begin, size_t end,
                                             float* out) const {
    const std::ptrdiff_t first = index_[begin];
    const size_t count = static_cast<size_t>(next_[end - 1] - first) + 1;
    const auto label = static_cast<std::uint8_t>(soleLabel_);
    const std::uint8_t* __restrict rowA = values_.mask + a + first;
    const std::uint8_t* __restrict rowB = values_.mask + b + first;
    std::uint8_t* __restrict sides = sides_.data();
    if (wy == 0)
        for (size_t x = 0; x < count; ++x) sides[x] = static_cast<std::uint8_t>(2 * (rowA[x] == label));
    else
        for (size_t x = 0; x < count; ++x)
            sides[x] = static_cast<std::uint8_t>((rowA[x] == label) + (rowB[x] == label));
    const double ry = 1 - wy;
    for (size_t i = begin; i < end; ++i) {
        const unsigned held = sides[index_[i] - first] + sides[next_[i] - first];
        if (held == 0)
            out[i] = 0;
        else if (held == 4)
            out[i] = 1;
        else
            out[i] = wy == 0 ? alongX1(a, i) : blend(alongX1(a, i), ry, wy, alongX1(b, i));
    }
}

template <class Values>
auto FieldLayerSampler<Values>::alongX(std::ptrdiff_t row, size_t i) const -> Pair {
    Pair lower, upper;
    if constexpr (std::is_same_v<Values, FieldVolumeValues>) {
        // Each column's two neighbours are adjacent: one load of two floats.
        const Pair a = load(values_.values + row + index_[i]);
        const Pair b = load(values_.values + row + index_[i + 1]);
        lower = __builtin_shufflevector(a, b, 0, 2);
        upper = __builtin_shufflevector(a, b, 1, 3);
    } else {
        lower = Pair{values_(row + index_[i]), values_(row + index_[i + 1])};
        upper = Pair{values_(row + next_[i]), values_(row + next_[i + 1])};
    }
    return load(&rest_[i]) * lower + load(&weight_[i]) * upper;
}

template <class Values>
float FieldLayerSampler<Values>::alongX1(std::ptrdiff_t row, size_t i) const {
    const float lower = values_(row + index_[i]);
    return weight_[i] != 0 ? blend(lower, rest_[i], weight_[i], values_(row + next_[i])) : lower;
}

}  // namespace varnholt
