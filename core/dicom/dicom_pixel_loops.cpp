#include "dicom/dicom_pixel_loops.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace varnholt {

namespace {

constexpr float kLargestFloat = std::numeric_limits<float>::max();

/// False for NaN and both infinities; a comparison the vector units have.
bool finite(float value) { return std::abs(value) <= kLargestFloat; }

/// std::clamp(value, low, high) as selects: the same result for every value but NaN.
double clamped(double value, double low, double high) {
    const double raised = value < low ? low : value;
    return high < raised ? high : raised;
}

/// One opaque grey pixel, its bytes R, G, B, A in memory order.
std::uint32_t greyPixel(std::uint8_t level) {
    const std::uint32_t grey = level * 0x010101u;
    if constexpr (std::endian::native == std::endian::little)
        return grey | 0xFF000000u;
    else
        return (grey << 8) | 0xFFu;
}

template <bool kFlip>
void rampLoop(const float* samples, std::size_t count, double lower, double span, std::uint8_t* rgba) {
    for (std::size_t i = 0; i < count; ++i) {
        const float sample = samples[i];
        double n = clamped((static_cast<double>(sample) - lower) / span + 0.5, 0.0, 1.0);
        if constexpr (kFlip) n = 1 - n;
        n = finite(sample) ? n : 0.0;  // before the conversion: NaN has no byte
        const auto level = static_cast<std::uint8_t>(static_cast<int>(clamped(n * 255, 0.0, 255.0)));
        const std::uint32_t pixel = greyPixel(level);
        std::memcpy(rgba + i * 4, &pixel, 4);
    }
}

}  // namespace

void rampToRGBA(const float* samples, std::size_t count, const DICOMLinearRamp& ramp, bool flip, std::uint8_t* rgba) {
    if (flip)
        rampLoop<true>(samples, count, ramp.lower, ramp.span, rgba);
    else
        rampLoop<false>(samples, count, ramp.lower, ramp.span, rgba);
}

bool rescaleSamples(const float* stored, std::size_t count, double slope, double intercept,
                    const std::optional<PaddingRange>& padding, float* values) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // An empty range when there is no padding: no stored value lies in it.
    const double lower = padding ? padding->lower : std::numeric_limits<double>::infinity();
    const double upper = padding ? padding->upper : -std::numeric_limits<double>::infinity();
    int overflow = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float value = stored[i];
        const double wide = static_cast<double>(value);
        const bool kept = finite(value) & !((lower <= wide) & (wide <= upper));
        const float real = static_cast<float>(intercept + slope * wide);
        overflow |= static_cast<int>(kept & !finite(real));
        values[i] = kept ? real : kNaN;
    }
    return overflow == 0;
}

}  // namespace varnholt
