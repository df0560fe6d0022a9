#pragma once
// The blends of one ray sample four lattice lines at a time. A sample away from the
// grid's faces reads the 4 × 4 × 4 voxels around its cell: the plane values of the four
// slices lower − 1 … lower + 2, and the lines along x and along y through the cell for
// the gradient. Each lane does the IEEE operations of the scalar blend of its line in
// the same order, so lane k holds exactly the double the scalar sampler computes.
#include <cstddef>
#include <cstring>

namespace varnholt {

/// Four doubles side by side: the lattice points lower − 1, lower, lower + 1, lower + 2.
using RayLanes = double __attribute__((vector_size(32)));

/// Linear blend snapping fractions within 1e-7 of a lattice point to that point; on
/// lanes, every lane with the one fraction.
template <class Value>
[[gnu::always_inline]] inline Value rayBlend(Value a, Value b, double t) {
    if (t <= 0.0000001) return a;
    if (t >= 0.9999999) return b;
    return a + t * (b - a);
}

/// Whether rayBlend mixes its ends at this fraction rather than taking one of them.
[[gnu::always_inline]] inline bool rayBlendMixes(double t) { return t > 0.0000001 && t < 0.9999999; }

/// rayBlend, with mixes: for a fraction known to mix the ends, without the tests.
template <bool mixes, class Value>
[[gnu::always_inline]] inline Value rayBlendOf(Value a, Value b, double t) {
    if constexpr (mixes)
        return a + t * (b - a);
    else
        return rayBlend(a, b, t);
}

namespace ray_cell_lanes_detail {

using FloatPair = float __attribute__((vector_size(8)));
using FloatLanes = float __attribute__((vector_size(16)));

[[gnu::always_inline]] inline FloatPair loadPair(const float* p) {
    FloatPair pair;
    std::memcpy(&pair, p, sizeof pair);
    return pair;
}

[[gnu::always_inline]] inline RayLanes loadLanes(const float* p) {
    FloatLanes lanes;
    std::memcpy(&lanes, p, sizeof lanes);
    return __builtin_convertvector(lanes, RayLanes);
}

/// The x blends of four voxel pairs p[0] … p[1], each at base + k × stride (k = −1 … 2).
template <bool mixes>
[[gnu::always_inline]] inline RayLanes blendPairsAlongX(const float* base, size_t stride, double fx) {
    const FloatPair a = loadPair(base - stride), b = loadPair(base), c = loadPair(base + stride),
                    d = loadPair(base + 2 * stride);
    const FloatLanes ab = __builtin_shufflevector(a, b, 0, 1, 2, 3), cd = __builtin_shufflevector(c, d, 0, 1, 2, 3);
    const RayLanes lower = __builtin_convertvector(__builtin_shufflevector(ab, cd, 0, 2, 4, 6), RayLanes);
    const RayLanes upper = __builtin_convertvector(__builtin_shufflevector(ab, cd, 1, 3, 5, 7), RayLanes);
    return rayBlendOf<mixes>(lower, upper, fx);
}

}  // namespace ray_cell_lanes_detail

/// The lattice lines of a cell whose voxels lower − 1 … lower + 2 all exist along every
/// axis; `cell` points at its lower corner, the fractions are the sample's (with mixes,
/// all three strictly between the ends).
template <bool mixes>
struct RayCellLanes {
    const float* cell;
    size_t row, plane;  // strides
    double fx, fy, fz;

    /// Slice planes lower − 1 … lower + 2, each blended along x, then y.
    [[gnu::always_inline]] RayLanes planes() const {
        using namespace ray_cell_lanes_detail;
        return rayBlendOf<mixes>(blendPairsAlongX<mixes>(cell, plane, fx),
                                 blendPairsAlongX<mixes>(cell + row, plane, fx), fy);
    }
    /// Lines along x at columns lower − 1 … lower + 2, each blended along y, then z.
    [[gnu::always_inline]] RayLanes alongX() const {
        using namespace ray_cell_lanes_detail;
        const float* const q = cell - 1;
        return rayBlendOf<mixes>(rayBlendOf<mixes>(loadLanes(q), loadLanes(q + row), fy),
                                 rayBlendOf<mixes>(loadLanes(q + plane), loadLanes(q + plane + row), fy), fz);
    }
    /// Lines along y at rows lower − 1 … lower + 2, each blended along x, then z.
    [[gnu::always_inline]] RayLanes alongY() const {
        using namespace ray_cell_lanes_detail;
        return rayBlendOf<mixes>(blendPairsAlongX<mixes>(cell, row, fx), blendPairsAlongX<mixes>(cell + plane, row, fx),
                                 fz);
    }
};

}  // namespace varnholt
