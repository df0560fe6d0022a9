/*
 * Blends float grid samples linearly, four at a time, with the products and the sum in double and
 * each result rounded to float. The x-blends gather two neighbouring floats per column through an
 * index table; the two-row form does this on both rows and then blends the two results, while the
 * last form blends two plain arrays. Callers need a true answer from fieldWideBlends() first,
 * because the other functions execute AVX2 instructions without checking. No state is shared apart
 * from that cached answer.
 */
#include "reconstruction/field_surface/field_wide_blends.h"

#include <immintrin.h>

namespace varnholt {

namespace {

/// The lower and upper neighbours of four grid columns, as doubles.
__attribute__((target("avx2"))) inline void neighbours(const float* row, const std::ptrdiff_t* index, __m256d& lower,
                                                       __m256d& upper) {
    // Two neighbouring floats at a time; they lie at any float boundary, so the loads
    // are the unaligned kind.
    __m128 p01 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[0])));
    p01 = _mm_loadh_pi(p01, reinterpret_cast<const __m64*>(row + index[1]));
    __m128 p23 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[2])));
    p23 = _mm_loadh_pi(p23, reinterpret_cast<const __m64*>(row + index[3]));
    // p01 holds row[index[0]], its right neighbour, row[index[1]] and its right neighbour; taking
    // elements 0 and 2 of each pair gives the four lower values, and 1 and 3 the upper ones.
    lower = _mm256_cvtps_pd(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
    upper = _mm256_cvtps_pd(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
}

/// rest·lower + weight·upper in double, rounded to float.
__attribute__((target("avx2"))) inline __m128 blend(__m256d rest, __m256d lower, __m256d weight, __m256d upper) {
    // Multiply and add stay separate: a fused form would skip the rounding of one product and
    // could change the last bit.
    return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(rest, lower), _mm256_mul_pd(weight, upper)));
}

__attribute__((target("avx2"))) inline __m128 alongX(const float* row, const std::ptrdiff_t* index, __m256d rest,
                                                     __m256d weight) {
    __m256d lower, upper;
    neighbours(row, index, lower, upper);
    return blend(rest, lower, weight, upper);
}

}  // namespace

bool fieldWideBlends() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

// The right neighbour is loaded even where its weight is 0, so row[index[n] + 1] must be readable
// for every n.
__attribute__((target("avx2"))) void fieldWideBlendAlongX(const float* row, const std::ptrdiff_t* index,
                                                          const double* rest, const double* weight, std::size_t count,
                                                          float* out) {
    // A count of 6 would still process eight columns, reading and writing past the end.
    for (std::size_t i = 0; i < count; i += 4)
        _mm_storeu_ps(out + i, alongX(row, index + i, _mm256_loadu_pd(rest + i), _mm256_loadu_pd(weight + i)));
}

__attribute__((target("avx2"))) void fieldWideBlendAlongXY(const float* a, const float* b, const std::ptrdiff_t* index,
                                                           const double* rest, const double* weight, double ry,
                                                           double wy, std::size_t count, float* out,
                                                           const float* aheadA, const float* aheadB,
                                                           std::size_t aheadFloats) {
    const __m256d restY = _mm256_set1_pd(ry), weightY = _mm256_set1_pd(wy);
    for (std::size_t i = 0; i < count; i += 4) {
        // Four columns per step make i * 4 advance 16 floats, or 64 bytes; the loop reaches at
        // most the first 4 * count floats.
        if (aheadA && i * 4 < aheadFloats) {
            _mm_prefetch(reinterpret_cast<const char*>(aheadA + i * 4), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(aheadB + i * 4), _MM_HINT_T0);
        }
        const __m256d r = _mm256_loadu_pd(rest + i), w = _mm256_loadu_pd(weight + i);
        // Widening the already rounded x-blend keeps the intermediate float rounding that the
        // results depend on.
        const __m256d xa = _mm256_cvtps_pd(alongX(a, index + i, r, w));
        const __m256d xb = _mm256_cvtps_pd(alongX(b, index + i, r, w));
        _mm_storeu_ps(out + i, blend(restY, xa, weightY, xb));
    }
}

__attribute__((target("avx2"))) void fieldWideBlend(const float* lower, const float* upper, double rest, double weight,
                                                    std::size_t count, float* out) {
    const __m256d r = _mm256_set1_pd(rest), w = _mm256_set1_pd(weight);
    for (std::size_t i = 0; i < count; i += 4)
        _mm_storeu_ps(out + i,
                      blend(r, _mm256_cvtps_pd(_mm_loadu_ps(lower + i)), w, _mm256_cvtps_pd(_mm_loadu_ps(upper + i))));
}

}  // namespace varnholt
