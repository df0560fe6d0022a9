#pragma once
// The per-pixel loops of decoding and display, written without branches so that they run
// several samples at a time, with the same IEEE operations per sample as one at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "dicom/dicom_window.h"

namespace varnholt {

/// Samples in one part: small enough to share a frame among the threads, large enough that
/// handing out a part costs nothing next to the ramp of its samples.
inline constexpr std::size_t kSamplesPerPart = 16384;

/// Runs `body(first, length)` over consecutive parts of at most `partSamples` of `count`
/// samples, each sample in exactly one part; the parts of a large image run on a few
/// threads at once.
void inParts(std::size_t count, const std::function<void(std::size_t first, std::size_t length)>& body,
             std::size_t partSamples = kSamplesPerPart);

/// What a sample that is not finite gives: an opaque black pixel or a fully transparent one.
enum class MissingPixel { black, transparent };

/// Grey RGBA bytes of `count` samples through `ramp` (reversed with `flip`), alpha 255; a
/// sample that is not finite gives `missing`. `rgba` holds 4 × count bytes.
void rampToRGBA(const float* samples, std::size_t count, const DICOMLinearRamp& ramp, bool flip, std::uint8_t* rgba,
                MissingPixel missing = MissingPixel::black);

/// The stored values a Pixel Padding Value (and Range Limit) cover, both ends included.
struct PaddingRange {
    double lower;
    double upper;
};

/// Real-world values: intercept + slope × stored, as float; NaN where the stored value is
/// not finite or lies in `padding`. False when a rescaled value is not finite (`values`
/// is then unspecified).
bool rescaleSamples(const float* stored, std::size_t count, double slope, double intercept,
                    const std::optional<PaddingRange>& padding, float* values);
/// The same for integer stored values, which are always finite; each value gives exactly
/// what its float gives.
bool rescaleSamples(const std::uint16_t* stored, std::size_t count, double slope, double intercept,
                    const std::optional<PaddingRange>& padding, float* values);
bool rescaleSamples(const std::int16_t* stored, std::size_t count, double slope, double intercept,
                    const std::optional<PaddingRange>& padding, float* values);

}  // namespace varnholt
