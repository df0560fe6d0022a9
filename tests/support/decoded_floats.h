#pragma once
// Every sample of a decoded file as a float, wherever the samples are kept.
#include <cstdint>
#include <vector>

#include "dicom/dicom_decoded.h"
#include "dicom_codec.h"

namespace varnholt {

inline std::vector<float> decodedFloats(const DICOMDecoded& decoded) {
    if (decoded.samples) return *decoded.samples;
    if (!decoded.codecSamples) return {};
    const StoredSamples stored = decoded.codecSamples->samples();
    std::vector<float> floats(stored.size);
    for (size_t i = 0; i < stored.size; ++i) {
        switch (stored.encoding) {
            case DCB_SAMPLES_UINT16:
                floats[i] = static_cast<const std::uint16_t*>(stored.data)[i];
                break;
            case DCB_SAMPLES_INT16:
                floats[i] = static_cast<const std::int16_t*>(stored.data)[i];
                break;
            default:
                floats[i] = static_cast<const float*>(stored.data)[i];
        }
    }
    return floats;
}

}  // namespace varnholt
