#pragma once
// Trilinear sampling of a voxel grid, defined inline so that the per-pixel loops of
// reslicing can use it without a call per sample. DICOMVolume::interpolate is this
// function; both give the same value bit for bit.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dicom/dicom_vector.h"

namespace varnholt {

struct VoxelGrid {
    const float* data = nullptr;  // voxel (x, y, z) at x + columns × (y + rows × z)
    int columns = 0;
    int rows = 0;
    int slices = 0;
};

inline constexpr double kVoxelGridTolerance = 0.0000001;

/// a, b, or the double-precision mix a + t·(b − a) between them; t within the
/// tolerance of 0 or 1 takes the end sample as it is.
[[gnu::always_inline]] inline double blendVoxels(double t, double a, double b) {
    // Computed in every case and then chosen, so that the choice needs no branch.
    const double mixed = a + t * (b - a);
    const double end = t <= kVoxelGridTolerance ? a : b;
    return t <= kVoxelGridTolerance || t >= 1 - kVoxelGridTolerance ? end : mixed;
}

/// Which of blendVoxels's results a fraction gives: a, b, or the mix of the two.
enum class VoxelBlend { lower, upper, mixed };

inline VoxelBlend voxelBlend(double t) {
    if (t <= kVoxelGridTolerance) return VoxelBlend::lower;
    return t >= 1 - kVoxelGridTolerance ? VoxelBlend::upper : VoxelBlend::mixed;
}

/// blendVoxels(t, lower(), upper()) for a t whose VoxelBlend is `blend`: an end reads
/// only its own sample, the mix skips the tests at the ends.
template <VoxelBlend blend, class Lower, class Upper>
[[gnu::always_inline]] inline double blendKnownVoxels(double t, Lower lower, Upper upper) {
    if constexpr (blend == VoxelBlend::lower)
        return lower();
    else if constexpr (blend == VoxelBlend::upper)
        return upper();
    else {
        const double a = lower();
        return a + t * (upper() - a);
    }
}

/// Two doubles side by side, blended lane by lane with the same IEEE operations as one.
using VoxelPair = double __attribute__((vector_size(16)));

/// {x blend of row a, x blend of row b} at voxels a[0], a[1] and b[0], b[1], for a
/// fraction strictly between the ends (the mix); lane for lane blendVoxels's value.
[[gnu::always_inline]] inline VoxelPair blendTwoRowsAlongX(const float* a, const float* b, double t) {
#if defined(__SSE2__)
    // One load and one conversion per row; the generic form below takes four of each at -O2.
    const auto widen = [](const float* p) {
        return static_cast<VoxelPair>(
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))));
    };
    const VoxelPair da = widen(a), db = widen(b);
#else
    using FloatPair = float __attribute__((vector_size(8)));
    FloatPair fa, fb;
    std::memcpy(&fa, a, sizeof fa);
    std::memcpy(&fb, b, sizeof fb);
    const VoxelPair da = __builtin_convertvector(fa, VoxelPair), db = __builtin_convertvector(fb, VoxelPair);
#endif
    const VoxelPair lower = __builtin_shufflevector(da, db, 0, 2), upper = __builtin_shufflevector(da, db, 1, 3);
    return lower + t * (upper - lower);
}

/// {x blend at pixel a, x blend at pixel b} along one row of voxels: pixel a mixes
/// row[a] and row[a + 1] by t[0], pixel b row[b] and row[b + 1] by t[1], each lane with
/// blendVoxels's arithmetic for a fraction strictly between the ends.
[[gnu::always_inline]] inline VoxelPair blendTwoPixelsAlongX(const float* row, size_t a, size_t b, VoxelPair t) {
#if defined(__SSE2__)
    // row[a], row[a + 1], row[b], row[b + 1] in one register, reordered to the lower
    // voxels of both pixels, then their upper voxels.
    const __m128 both = _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a))),
                                     reinterpret_cast<const __m64*>(row + b));
    const __m128 ordered = _mm_shuffle_ps(both, both, _MM_SHUFFLE(3, 1, 2, 0));
    const auto lower = static_cast<VoxelPair>(_mm_cvtps_pd(ordered));
    const auto upper = static_cast<VoxelPair>(_mm_cvtps_pd(_mm_movehl_ps(ordered, ordered)));
#else
    const VoxelPair lower{row[a], row[b]}, upper{row[a + 1], row[b + 1]};
#endif
    return lower + t * (upper - lower);
}

/// Stores both lanes as floats at out[0] and out[1], each rounded as static_cast<float>
/// rounds it and replaced by `missing` where the float is not finite.
[[gnu::always_inline]] inline void storeFinitePair(float* out, VoxelPair v, float missing) {
#if defined(__SSE2__)
    const __m128 values = _mm_cvtpd_ps(static_cast<__m128d>(v));
    const __m128 magnitude = _mm_and_ps(values, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    const __m128 finite = _mm_cmplt_ps(magnitude, _mm_set1_ps(std::numeric_limits<float>::infinity()));
    const __m128 chosen = _mm_or_ps(_mm_and_ps(finite, values), _mm_andnot_ps(finite, _mm_set1_ps(missing)));
    _mm_storel_pi(reinterpret_cast<__m64*>(out), chosen);
#else
    for (int lane = 0; lane < 2; ++lane) {
        const float value = static_cast<float>(v[lane]);
        out[lane] = std::isfinite(value) ? value : missing;
    }
#endif
}

/// The mix of the two lanes, lane 0 + t·(lane 1 − lane 0).
[[gnu::always_inline]] inline double blendLanes(VoxelPair v, double t) { return v[0] + t * (v[1] - v[0]); }

/// Where one continuous voxel coordinate falls along one axis of the grid.
struct VoxelAxisTap {
    size_t lower = 0;     // offset of the lower voxel: its index × the axis stride
    size_t upper = 0;     // from the lower voxel to the upper one: the stride, 0 at the last voxel
    double fraction = 0;  // coordinate − index of the lower voxel
    bool inside = false;  // within 0 … size − 1, with 1e-7 voxel tolerance
};

inline VoxelAxisTap voxelAxisTap(double coordinate, int size, size_t stride) {
    VoxelAxisTap tap;
    tap.inside = coordinate >= -kVoxelGridTolerance && !(coordinate > (size - 1) + kVoxelGridTolerance);
    if (!tap.inside) return tap;
    const int index = static_cast<int>(coordinate);
    tap.lower = static_cast<size_t>(index) * stride;
    tap.upper = index < size - 1 ? stride : 0;
    tap.fraction = coordinate - index;
    return tap;
}

/// The trilinear value at the taps of the three axes, blended along x, then y, then z;
/// NaN when a tap is outside or the result is not finite.
[[gnu::always_inline]] inline float blendVoxelTaps(const float* data, const VoxelAxisTap& x, const VoxelAxisTap& y,
                                                   const VoxelAxisTap& z) {
    if (!(x.inside && y.inside && z.inside)) return std::numeric_limits<float>::quiet_NaN();
    const float* p = data + x.lower + y.lower + z.lower;
    // The upper neighbour at the last voxel is the voxel itself; it is read but not used.
    const auto alongX = [&](const float* q) { return blendVoxels(x.fraction, q[0], q[x.upper]); };
    const auto alongY = [&](const float* q) { return blendVoxels(y.fraction, alongX(q), alongX(q + y.upper)); };
    const float result = static_cast<float>(blendVoxels(z.fraction, alongY(p), alongY(p + z.upper)));
    return std::isfinite(result) ? result : std::numeric_limits<float>::quiet_NaN();
}

/// Starts fetching the voxels blendVoxelTaps reads at these taps; reads nothing itself.
[[gnu::always_inline]] inline void prefetchVoxelTaps(const float* data, const VoxelAxisTap& x, const VoxelAxisTap& y,
                                                     const VoxelAxisTap& z) {
    if (!(x.inside && y.inside && z.inside)) return;
    const float* p = data + x.lower + y.lower + z.lower;
    __builtin_prefetch(p);
    __builtin_prefetch(p + y.upper);
    __builtin_prefetch(p + z.upper);
    __builtin_prefetch(p + z.upper + y.upper);
}

/// The trilinear value at continuous voxel coordinates; NaN outside the grid (beyond
/// 1e-7 voxel) or when the result is not finite.
inline float trilinearSample(const VoxelGrid& grid, DICOMVector voxel) {
    const size_t rowStride = static_cast<size_t>(grid.columns);
    return blendVoxelTaps(grid.data, voxelAxisTap(voxel.x, grid.columns, 1),
                          voxelAxisTap(voxel.y, grid.rows, rowStride),
                          voxelAxisTap(voxel.z, grid.slices, rowStride * static_cast<size_t>(grid.rows)));
}

}  // namespace varnholt
