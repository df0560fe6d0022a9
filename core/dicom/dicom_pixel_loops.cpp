#include "dicom/dicom_pixel_loops.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "support/parallel_rows.h"

namespace varnholt {

namespace {

// Samples in one part: small enough to share a frame among the threads, large enough that
// handing out a part costs nothing next to it.
constexpr std::size_t kPartSamples = 16384;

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

// The ramp stays one sample at a time: its division costs the vector units as much as the
// scalar one, and packing the levels into bytes would cost more. A sample that is not
// finite is ramped as 0 and its pixel then replaced, and the level is clamped by a minimum
// and a maximum (std::clamp's result for every number): no branch depends on the image.
template <bool kFlip>
[[gnu::always_inline]] inline void rampLoop(const float* samples, std::size_t count, const DICOMLinearRamp& ramp,
                                            std::uint8_t* rgba, std::uint32_t missing) {
    for (std::size_t i = 0; i < count; ++i) {
        const float sample = samples[i];
        const bool known = finite(sample);
        const double n = ramp(known ? sample : 0.0f);
        const auto level = static_cast<std::uint8_t>(std::min(std::max((kFlip ? 1 - n : n) * 255, 0.0), 255.0));
        const std::uint32_t pixel = known ? greyPixel(level) : missing;
        std::memcpy(rgba + i * 4, &pixel, 4);
    }
}

template <bool kFlip>
void rampLoopPlain(const float* samples, std::size_t count, const DICOMLinearRamp& ramp, std::uint8_t* rgba,
                   std::uint32_t missing) {
    rampLoop<kFlip>(samples, count, ramp, rgba, missing);
}

/// The same loop on 256-bit registers, four samples to an instruction instead of two: the
/// same IEEE operations on each, so the same bytes.
template <bool kFlip>
__attribute__((target("avx2"))) void rampLoopAvx2(const float* samples, std::size_t count, const DICOMLinearRamp& ramp,
                                                  std::uint8_t* rgba, std::uint32_t missing) {
    rampLoop<kFlip>(samples, count, ramp, rgba, missing);
}

bool avx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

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

}  // namespace

void inParts(std::size_t count, const std::function<void(std::size_t first, std::size_t length)>& body) {
    if (count <= kPartSamples) {
        body(0, count);
        return;
    }
    const std::size_t parts = (count + kPartSamples - 1) / kPartSamples;
    parallelRows(static_cast<int>(parts), {}, [&](int part) {
        const std::size_t first = static_cast<std::size_t>(part) * kPartSamples;
        body(first, std::min(kPartSamples, count - first));
    });
}

void rampToRGBA(const float* samples, std::size_t count, const DICOMLinearRamp& ramp, bool flip, std::uint8_t* rgba,
                MissingPixel missing) {
    const std::uint32_t missingPixel = missing == MissingPixel::black ? greyPixel(0) : 0;
    const auto loop = avx2() ? (flip ? &rampLoopAvx2<true> : &rampLoopAvx2<false>)
                             : (flip ? &rampLoopPlain<true> : &rampLoopPlain<false>);
    loop(samples, count, ramp, rgba, missingPixel);
}

bool rescaleSamples(const float* stored, std::size_t count, double slope, double intercept,
                    const std::optional<PaddingRange>& padding, float* values) {
    return rescaleLoop(stored, count, slope, intercept, padding, values);
}

bool rescaleSamples(const std::uint16_t* stored, std::size_t count, double slope, double intercept,
                    const std::optional<PaddingRange>& padding, float* values) {
    return rescaleLoop(stored, count, slope, intercept, padding, values);
}

bool rescaleSamples(const std::int16_t* stored, std::size_t count, double slope, double intercept,
                    const std::optional<PaddingRange>& padding, float* values) {
    return rescaleLoop(stored, count, slope, intercept, padding, values);
}

}  // namespace varnholt
