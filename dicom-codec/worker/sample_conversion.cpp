/*
 * Turns a buffer of decoded samples into floats by choosing a C++ type once per call and then
 * running a loop made for that type. convertSamples makes the choice, convertAs loads the samples
 * and passes each through sampleOf, and convertBits unpacks single bits. No state is kept between
 * calls. The types listed in isConvertibleScalarType have to match the cases of convertSamples,
 * since callers rely on the first before calling the second.
 */
#include "worker/sample_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace dicom_codec {
namespace {

// NaN and infinity survive widening to double, so one test on the double serves both
// floating-point types.
template <typename T>
float sampleOf(T raw) {
    // An integer is always finite, and rounds to the same float straight as through double.
    if constexpr (std::is_integral_v<T>) return static_cast<float>(raw);
    const double value = static_cast<double>(raw);
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

// stride is the distance in bytes between sample starts; sizeof(T) bytes are read from each start.
template <typename T>
void convertAs(const char* buffer, size_t count, size_t stride, float* out) {
    if (stride == sizeof(T)) {
        // Packed samples (the usual case): one copy into aligned words, then a loop the
        // compiler runs several samples at a time.
        constexpr size_t kChunk = 4096;
        T raw[kChunk];
        // The last chunk may be short: 10000 samples go as 4096, 4096 and 1808.
        for (size_t first = 0; first < count; first += kChunk) {
            const size_t n = std::min(kChunk, count - first);
            std::memcpy(raw, buffer + first * sizeof(T), n * sizeof(T));
            for (size_t i = 0; i < n; ++i) out[first + i] = sampleOf(raw[i]);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        T raw;
        // memcpy, because buffer need not be aligned for T.
        std::memcpy(&raw, buffer + i * stride, sizeof(T));
        out[i] = sampleOf(raw);
    }
}

// Sample 10, for example, is bit 2 of byte 1.
void convertBits(const char* buffer, size_t count, float* out) {
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<float>((static_cast<uint8_t>(buffer[i / 8]) >> (i % 8)) & 1);
}

}  // namespace

bool isConvertibleScalarType(gdcm::PixelFormat::ScalarType type) {
    using PF = gdcm::PixelFormat;
    switch (type) {
        case PF::UINT8:
        case PF::INT8:
        case PF::UINT12:
        case PF::INT12:
        case PF::UINT16:
        case PF::INT16:
        case PF::UINT32:
        case PF::INT32:
        case PF::FLOAT32:
        case PF::FLOAT64:
        case PF::SINGLEBIT:
            return true;
        default:
            return false;
    }
}

void convertSamples(const char* buffer, size_t count, gdcm::PixelFormat::ScalarType type, size_t bytesPerSample,
                    float* out) {
    using PF = gdcm::PixelFormat;
    switch (type) {
        case PF::UINT8:
            return convertAs<uint8_t>(buffer, count, bytesPerSample, out);
        case PF::INT8:
            return convertAs<int8_t>(buffer, count, bytesPerSample, out);
        // Twelve-bit samples are read as whole 16-bit words, so the upper four bits count as part
        // of the value.
        case PF::UINT12:
        case PF::UINT16:
            return convertAs<uint16_t>(buffer, count, bytesPerSample, out);
        case PF::INT12:
        case PF::INT16:
            return convertAs<int16_t>(buffer, count, bytesPerSample, out);
        case PF::UINT32:
            return convertAs<uint32_t>(buffer, count, bytesPerSample, out);
        case PF::INT32:
            return convertAs<int32_t>(buffer, count, bytesPerSample, out);
        case PF::FLOAT32:
            return convertAs<float>(buffer, count, bytesPerSample, out);
        case PF::FLOAT64:
            return convertAs<double>(buffer, count, bytesPerSample, out);
        case PF::SINGLEBIT:
            return convertBits(buffer, count, out);
        // out is left unwritten here.
        default:
            return;
    }
}

}  // namespace dicom_codec
