#pragma once
// Samples as the codec stores them (16-bit words or floats) turned into floats, the way
// a reader of the codec's buffer must see them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dicom_codec.h"

namespace varnholt {

/// The first `count` samples at `stored`, held as `encoding` (one of DCB_SAMPLES_*).
inline std::vector<float> storedFloats(const void* stored, int encoding, size_t count) {
    std::vector<float> floats(count);
    for (size_t i = 0; i < count; ++i) {
        switch (encoding) {
            case DCB_SAMPLES_UINT16:
                floats[i] = static_cast<const std::uint16_t*>(stored)[i];
                break;
            case DCB_SAMPLES_INT16:
                floats[i] = static_cast<const std::int16_t*>(stored)[i];
                break;
            default:
                floats[i] = static_cast<const float*>(stored)[i];
        }
    }
    return floats;
}

}  // namespace varnholt
