#pragma once
// How the decoded samples lie in a worker's sample buffer. Integer monochrome samples of
// up to 16 bits travel as the 16-bit words they are (half the bytes of floats, and no
// conversion in the worker); the client turns them into floats as it reads them, which
// gives the same float for every word. Everything else travels as 32-bit floats.
// The values are those of the DCB_SAMPLES_* constants of the bridge.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace dicom_codec {

enum class SampleEncoding : uint32_t {
    float32 = 0,
    uint16 = 1,
    int16 = 2,
};

constexpr size_t bytesPerSample(SampleEncoding encoding) {
    return encoding == SampleEncoding::float32 ? sizeof(float) : sizeof(uint16_t);
}

/// The encoding a number names, or nothing for a number no encoding has.
constexpr std::optional<SampleEncoding> sampleEncoding(uint32_t value) {
    if (value > static_cast<uint32_t>(SampleEncoding::int16)) return std::nullopt;
    return static_cast<SampleEncoding>(value);
}

}  // namespace dicom_codec
