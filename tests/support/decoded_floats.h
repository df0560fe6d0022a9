#pragma once
// Every sample of a decoded file as a float, wherever the samples are kept.
#include <vector>

#include "dicom/dicom_decoded.h"
#include "support/stored_floats.h"

namespace varnholt {

inline std::vector<float> decodedFloats(const DICOMDecoded& decoded) {
    if (decoded.samples) return *decoded.samples;
    if (!decoded.codecSamples) return {};
    const StoredSamples stored = decoded.codecSamples->samples();
    return storedFloats(stored.data, stored.encoding, stored.size);
}

}  // namespace varnholt
