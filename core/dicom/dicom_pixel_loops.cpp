#include "dicom/dicom_pixel_loops.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "support/parallel_rows.h"

namespace varnholt {

namespace {

constexpr float kLargestFloat = std::numeric_limits<float>::max();

/// False for NaN and both infinities; a comparison the vector units have.
bool finite(float value) { return std::abs(value) <= kLargestFloat; }

/// One opaque grey pixel, its bytes R, G, B, A in memory order.
std::uint32_t greyPixel(std::uint8_t level) {
    const std::uint32_t grey = level * 0x010101u;
    if constexpr (std::endian::native == std::endian::little)
        return grey | 0xFF000000u;
    else
        return (grey << 8) | 0xFFu;
}

// A sample that is not finite is ramped as 0 and its pixel then replaced, and the level is
// clamped by a minimum and a maximum (std::clamp's result for every number): no branch
// depends on the image.
template <bool kFlip>
void rampLoop(const float* samples, std::size_t count, const DICOMLinearRamp& ramp, std::uint8_t* rgba,
              std::uint32_t missing) {
    for (std::size_t i = 0; i < count; ++i) {
        const float sample = samples[i];
        const bool known = finite(sample);
        const double n = ramp(known ? sample : 0.0f);
        const auto level = static_cast<std::uint8_t>(std::min(std::max((kFlip ? 1 - n : n) * 255, 0.0), 255.0));
        const std::uint32_t pixel = known ? greyPixel(level) : missing;
        std::memcpy(rgba + i * 4, &pixel, 4);
    }
}

#if defined(__x86_64__) || defined(__i386__)

bool avx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

/// Four levels from four samples, the ramp's and rampLoop's operations lane by lane; a
/// maximum with 0 first is v < 0 ? 0 : v and a minimum with the top first is top < v ? top
/// : v, std::clamp's result for every number, NaN included.
template <bool kFlip>
__attribute__((target("avx2"))) inline __m128i rampLevels(__m128 samples, const DICOMLinearRamp& ramp) {
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1), top = _mm256_set1_pd(255);
    const __m256d x = _mm256_sub_pd(_mm256_cvtps_pd(samples), _mm256_set1_pd(ramp.lower));
    __m256d n = _mm256_add_pd(_mm256_div_pd(x, _mm256_set1_pd(ramp.span)), _mm256_set1_pd(0.5));
    n = _mm256_min_pd(one, _mm256_max_pd(zero, n));
    if constexpr (kFlip) n = _mm256_sub_pd(one, n);
    return _mm256_cvttpd_epi32(_mm256_min_pd(top, _mm256_max_pd(zero, _mm256_mul_pd(n, top))));
}

/// rampLoop eight samples at a time on 256-bit registers, so the same bytes; the samples
/// left over go through rampLoop.
template <bool kFlip>
__attribute__((target("avx2"))) void rampLoopAvx2(const float* samples, std::size_t count, const DICOMLinearRamp& ramp,
                                                  std::uint8_t* rgba, std::uint32_t missing) {
    static_assert(std::endian::native == std::endian::little);
    const __m256 largest = _mm256_set1_ps(kLargestFloat);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i missingPixels = _mm256_set1_epi32(static_cast<int>(missing));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 sample = _mm256_loadu_ps(samples + i);
        const __m256 known = _mm256_cmp_ps(_mm256_and_ps(sample, magnitude), largest, _CMP_LE_OQ);
        const __m256 ramped = _mm256_and_ps(sample, known);  // 0 where not finite
        const __m256i level = _mm256_set_m128i(rampLevels<kFlip>(_mm256_extractf128_ps(ramped, 1), ramp),
                                               rampLevels<kFlip>(_mm256_castps256_ps128(ramped), ramp));
        const __m256i grey = _mm256_or_si256(_mm256_or_si256(level, _mm256_slli_epi32(level, 8)),
                                             _mm256_or_si256(_mm256_slli_epi32(level, 16), opaque));
        const __m256i pixels = _mm256_blendv_epi8(missingPixels, grey, _mm256_castps_si256(known));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rgba + i * 4), pixels);
    }
    rampLoop<kFlip>(samples + i, count - i, ramp, rgba + i * 4, missing);
}

#endif

/// Every integer sample is finite.
template <typename Stored>
bool finiteStored(Stored value) {
    if constexpr (std::is_integral_v<Stored>)
        return true;
    else
        return finite(value);
}

// Integer samples go through double exactly as their floats would: every 16-bit integer
// is a float, and a float widens to the same double as the integer.
template <typename Stored>
bool rescaleLoop(const Stored* stored, std::size_t count, double slope, double intercept,
                 const std::optional<PaddingRange>& padding, float* values) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // An empty range when there is no padding: no stored value lies in it.
    const double lower = padding ? padding->lower : std::numeric_limits<double>::infinity();
    const double upper = padding ? padding->upper : -std::numeric_limits<double>::infinity();
    int overflow = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Stored value = stored[i];
        const double wide = static_cast<double>(value);
        const bool kept = finiteStored(value) & !((lower <= wide) & (wide <= upper));
        const float real = static_cast<float>(intercept + slope * wide);
        overflow |= static_cast<int>(kept & !finite(real));
        values[i] = kept ? real : kNaN;
    }
    return overflow == 0;
}

#if defined(__x86_64__) || defined(__i386__)

/// Words as 32-bit integers, sign-extended or not.
__attribute__((target("avx2"))) inline __m256i wordsAsIntegers(__m128i words, std::true_type) {
    return _mm256_cvtepi16_epi32(words);
}
__attribute__((target("avx2"))) inline __m256i wordsAsIntegers(__m128i words, std::false_type) {
    return _mm256_cvtepu16_epi32(words);
}

/// The four 64-bit lane masks of `mask` as four 32-bit lane masks, in order.
__attribute__((target("avx2"))) inline __m128i narrowedMask(__m256d mask) {
    const __m256i lowHalves =
        _mm256_permutevar8x32_epi32(_mm256_castpd_si256(mask), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    return _mm256_castsi256_si128(lowHalves);
}

/// rescaleLoop of four stored values widened to doubles: the product, then the sum, each
/// rounded to double, then to float, as one at a time; `kept` and `overflow` as its flags.
struct RescaledLanes {
    __m128 real;
    __m128i kept;
};

/// Four integers times slope plus intercept, in doubles, rounded to floats.
__attribute__((target("avx2"))) inline __m128 rescaledIntegers(__m128i integers, __m256d slope, __m256d intercept) {
    return _mm256_cvtpd_ps(_mm256_add_pd(intercept, _mm256_mul_pd(slope, _mm256_cvtepi32_pd(integers))));
}

__attribute__((target("avx2"))) inline RescaledLanes rescaledLanes(__m128i integers, __m256d slope, __m256d intercept,
                                                                   __m256d lower, __m256d upper) {
    const __m256d wide = _mm256_cvtepi32_pd(integers);
    const __m256d padded =
        _mm256_and_pd(_mm256_cmp_pd(lower, wide, _CMP_LE_OQ), _mm256_cmp_pd(wide, upper, _CMP_LE_OQ));
    return {rescaledIntegers(integers, slope, intercept), _mm_xor_si128(narrowedMask(padded), _mm_set1_epi32(-1))};
}

/// rescaleLoop of 16-bit words eight at a time on 256-bit registers, with the same
/// operations per sample, so the same float bits; the words left over go through
/// rescaleLoop.
template <typename Word>
__attribute__((target("avx2"))) bool rescaleWordsAvx2(const Word* stored, std::size_t count, double slope,
                                                      double intercept, const std::optional<PaddingRange>& padding,
                                                      float* values) {
    static_assert(sizeof(Word) == 2);
    const __m256d slopes = _mm256_set1_pd(slope), intercepts = _mm256_set1_pd(intercept);
    const __m256d lower = _mm256_set1_pd(padding ? padding->lower : std::numeric_limits<double>::infinity());
    const __m256d upper = _mm256_set1_pd(padding ? padding->upper : -std::numeric_limits<double>::infinity());
    const __m256 largest = _mm256_set1_ps(kLargestFloat);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 nan = _mm256_set1_ps(std::numeric_limits<float>::quiet_NaN());
    __m256 overflow = _mm256_setzero_ps();
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i integers =
            wordsAsIntegers(_mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + i)), std::is_signed<Word>{});
        const RescaledLanes low = rescaledLanes(_mm256_castsi256_si128(integers), slopes, intercepts, lower, upper);
        const RescaledLanes high = rescaledLanes(_mm256_extracti128_si256(integers, 1), slopes, intercepts, lower, upper);
        const __m256 real = _mm256_set_m128(high.real, low.real);
        const __m256 kept = _mm256_castsi256_ps(_mm256_set_m128i(high.kept, low.kept));
        const __m256 infinite = _mm256_cmp_ps(_mm256_and_ps(real, magnitude), largest, _CMP_NLE_UQ);
        overflow = _mm256_or_ps(overflow, _mm256_and_ps(kept, infinite));
        _mm256_storeu_ps(values + i, _mm256_blendv_ps(nan, real, kept));
    }
    const bool tailKept = rescaleLoop(stored + i, count - i, slope, intercept, padding, values + i);
    return tailKept && _mm256_movemask_ps(overflow) == 0;
}

/// rescaleLoop of words without padding whose every rescaled value is finite: only the
/// product, the sum and the rounding to float, eight at a time.
template <typename Word>
__attribute__((target("avx2"))) void rescaleFiniteWordsAvx2(const Word* stored, std::size_t count, double slope,
                                                            double intercept, float* values) {
    const __m256d slopes = _mm256_set1_pd(slope), intercepts = _mm256_set1_pd(intercept);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i integers =
            wordsAsIntegers(_mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + i)), std::is_signed<Word>{});
        _mm256_storeu_ps(values + i,
                         _mm256_set_m128(rescaledIntegers(_mm256_extracti128_si256(integers, 1), slopes, intercepts),
                                         rescaledIntegers(_mm256_castsi256_si128(integers), slopes, intercepts)));
    }
    rescaleLoop(stored + i, count - i, slope, intercept, std::nullopt, values + i);
}

/// True when every word rescales to a finite float: the rescale is monotonic in the word,
/// rounding included, so its values lie between those of the two ends of the words' range.
template <typename Word>
bool rescalesFinite(double slope, double intercept) {
    const auto end = [&](double word) { return finite(static_cast<float>(intercept + slope * word)); };
    return end(std::numeric_limits<Word>::min()) && end(std::numeric_limits<Word>::max());
}

/// A whole number that a word plus it, and it alone, keep within 32-bit integers.
std::optional<std::int32_t> wordOffset(double value) {
    constexpr double kLimit = 2147483647.0 - 65536.0;
    if (!(std::abs(value) <= kLimit) || std::trunc(value) != value) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

/// The whole numbers a padding range holds, as 32-bit bounds of the words' integers: lower
/// greater than upper when there is no padding. Ends clamped to one past the words' range
/// either side cover the same words.
struct WholePadding {
    std::int32_t lower = 1;
    std::int32_t upper = 0;
};
WholePadding wholePadding(const std::optional<PaddingRange>& padding) {
    if (!padding || !(padding->lower <= padding->upper)) return {};
    const auto bound = [](double end) { return static_cast<std::int32_t>(std::clamp(end, -65537.0, 65537.0)); };
    return {bound(std::ceil(padding->lower)), bound(std::floor(padding->upper))};
}

/// rescaleLoop of words with slope 1 and a whole intercept, eight at a time in 32-bit
/// integers: the sum is the exact integer the double sum holds, and the conversion of that
/// integer to float rounds as the double's does, so the same float bits. No value
/// overflows; a word lies in the padding when it lies between the whole numbers within
/// its ends.
template <typename Word>
__attribute__((target("avx2"))) bool shiftWordsAvx2(const Word* stored, std::size_t count, std::int32_t intercept,
                                                    const std::optional<PaddingRange>& padding, float* values) {
    const WholePadding ends = wholePadding(padding);
    const __m256i lower = _mm256_set1_epi32(ends.lower);
    const __m256i upper = _mm256_set1_epi32(ends.upper);
    const __m256i offset = _mm256_set1_epi32(intercept);
    const __m256 nan = _mm256_set1_ps(std::numeric_limits<float>::quiet_NaN());
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i integers =
            wordsAsIntegers(_mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + i)), std::is_signed<Word>{});
        // lower <= w <= upper as !(lower > w) & !(w > upper)
        const __m256i outside =
            _mm256_or_si256(_mm256_cmpgt_epi32(lower, integers), _mm256_cmpgt_epi32(integers, upper));
        const __m256 real = _mm256_cvtepi32_ps(_mm256_add_epi32(integers, offset));
        _mm256_storeu_ps(values + i, _mm256_blendv_ps(nan, real, _mm256_castsi256_ps(outside)));
    }
    return rescaleLoop(stored + i, count - i, 1.0, static_cast<double>(intercept), padding, values + i);
}

#define VARNHOLT_AVX512 "avx512f,avx512vl,avx2"

bool avx512() {
    static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    return supported;
}

// The masked forms with every lane set are the plain instructions; the plain intrinsics
// of this compiler start from an undefined register, which its warnings take for an
// uninitialised one.
constexpr __mmask8 kEightLanes = 0xFF;
constexpr __mmask16 kSixteenLanes = 0xFFFF;

/// Sixteen words as 32-bit integers, sign-extended or not.
__attribute__((target(VARNHOLT_AVX512))) inline __m512i sixteenWordsAsIntegers(const std::int16_t* words) {
    return _mm512_maskz_cvtepi16_epi32(kSixteenLanes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words)));
}
__attribute__((target(VARNHOLT_AVX512))) inline __m512i sixteenWordsAsIntegers(const std::uint16_t* words) {
    return _mm512_maskz_cvtepu16_epi32(kSixteenLanes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words)));
}

/// Eight integers times slope plus intercept, in doubles, rounded to floats.
__attribute__((target(VARNHOLT_AVX512))) inline __m256 rescaledEightIntegers(__m256i integers, __m512d slope,
                                                                           __m512d intercept) {
    const __m512d wide = _mm512_maskz_cvtepi32_pd(kEightLanes, integers);
    return _mm512_maskz_cvtpd_ps(kEightLanes, _mm512_add_pd(intercept, _mm512_mul_pd(slope, wide)));
}

/// rescaleFiniteWordsAvx2 sixteen at a time on 512-bit registers: the same product, sum
/// and rounding per sample, so the same float bits.
template <typename Word>
__attribute__((target(VARNHOLT_AVX512))) void rescaleFiniteWordsAvx512(const Word* stored, std::size_t count,
                                                                      double slope, double intercept, float* values) {
    const __m512d slopes = _mm512_set1_pd(slope), intercepts = _mm512_set1_pd(intercept);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i integers = sixteenWordsAsIntegers(stored + i);
        const __m256i low = _mm512_maskz_extracti64x4_epi64(kEightLanes >> 4, integers, 0);
        const __m256i high = _mm512_maskz_extracti64x4_epi64(kEightLanes >> 4, integers, 1);
        _mm256_storeu_ps(values + i, rescaledEightIntegers(low, slopes, intercepts));
        _mm256_storeu_ps(values + i + 8, rescaledEightIntegers(high, slopes, intercepts));
    }
    rescaleFiniteWordsAvx2(stored + i, count - i, slope, intercept, values + i);
}

/// shiftWordsAvx2 sixteen at a time on 512-bit registers: the same integer sums, padding
/// test and conversion per sample, so the same float bits.
template <typename Word>
__attribute__((target(VARNHOLT_AVX512))) bool shiftWordsAvx512(const Word* stored, std::size_t count,
                                                              std::int32_t intercept,
                                                              const std::optional<PaddingRange>& padding,
                                                              float* values) {
    const WholePadding ends = wholePadding(padding);
    const __m512i lower = _mm512_set1_epi32(ends.lower);
    const __m512i upper = _mm512_set1_epi32(ends.upper);
    const __m512i offset = _mm512_set1_epi32(intercept);
    const __m512 nan = _mm512_set1_ps(std::numeric_limits<float>::quiet_NaN());
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i integers = sixteenWordsAsIntegers(stored + i);
        const __mmask16 outside =
            _mm512_cmpgt_epi32_mask(lower, integers) | _mm512_cmpgt_epi32_mask(integers, upper);
        const __m512 real = _mm512_maskz_cvtepi32_ps(kSixteenLanes, _mm512_add_epi32(integers, offset));
        _mm512_storeu_ps(values + i, _mm512_mask_blend_ps(outside, nan, real));
    }
    return shiftWordsAvx2(stored + i, count - i, intercept, padding, values + i);
}

#undef VARNHOLT_AVX512

#endif

/// rescaleLoop of words, eight at a time where the processor has AVX2 and sixteen where
/// it has AVX-512 for the two common cases: a whole shift, and no padding with every value
/// finite.
template <typename Word>
bool rescaleWords(const Word* stored, std::size_t count, double slope, double intercept,
                  const std::optional<PaddingRange>& padding, float* values) {
#if defined(__x86_64__) || defined(__i386__)
    if (avx2()) {
        const bool wide = avx512();
        const std::optional<std::int32_t> offset = slope == 1 ? wordOffset(intercept) : std::nullopt;
        if (offset)
            return wide ? shiftWordsAvx512(stored, count, *offset, padding, values)
                        : shiftWordsAvx2(stored, count, *offset, padding, values);
        if (!padding && rescalesFinite<Word>(slope, intercept)) {
            (wide ? rescaleFiniteWordsAvx512<Word> : rescaleFiniteWordsAvx2<Word>)(stored, count, slope, intercept,
                                                                                values);
            return true;
        }
        return rescaleWordsAvx2(stored, count, slope, intercept, padding, values);
    }
#endif
    return rescaleLoop(stored, count, slope, intercept, padding, values);
}

}  // namespace

void inParts(std::size_t count, const std::function<void(std::size_t first, std::size_t length)>& body,
             std::size_t partSamples) {
    if (count <= partSamples) {
        body(0, count);
        return;
    }
    const std::size_t parts = (count + partSamples - 1) / partSamples;
    parallelRows(static_cast<int>(parts), {}, [&](int part) {
        const std::size_t first = static_cast<std::size_t>(part) * partSamples;
        body(first, std::min(partSamples, count - first));
    });
}

void rampToRGBA(const float* samples, std::size_t count, const DICOMLinearRamp& ramp, bool flip, std::uint8_t* rgba,
                MissingPixel missing) {
    const std::uint32_t missingPixel = missing == MissingPixel::black ? greyPixel(0) : 0;
#if defined(__x86_64__) || defined(__i386__)
    if (avx2()) {
        (flip ? rampLoopAvx2<true> : rampLoopAvx2<false>)(samples, count, ramp, rgba, missingPixel);
        return;
    }
#endif
    (flip ? rampLoop<true> : rampLoop<false>)(samples, count, ramp, rgba, missingPixel);
}

bool rescaleSamples(const float* stored, std::size_t count, double slope, double intercept,
                    const std::optional<PaddingRange>& padding, float* values) {
    return rescaleLoop(stored, count, slope, intercept, padding, values);
}

bool rescaleSamples(const std::uint16_t* stored, std::size_t count, double slope, double intercept,
                    const std::optional<PaddingRange>& padding, float* values) {
    return rescaleWords(stored, count, slope, intercept, padding, values);
}

bool rescaleSamples(const std::int16_t* stored, std::size_t count, double slope, double intercept,
                    const std::optional<PaddingRange>& padding, float* values) {
    return rescaleWords(stored, count, slope, intercept, padding, values);
}

}  // namespace varnholt
