#pragma once
// Samples as they lie in a worker's buffer, turned into floats.
#include <cstddef>

#include "protocol/sample_encoding.h"

namespace dicom_codec::client {

/// Writes the first count samples of `stored` (samples of the encoding) to out as
/// floats: a copy of float samples, the value of each word otherwise (every 16-bit
/// integer is a float exactly).
void storedToFloats(const void* stored, SampleEncoding encoding, size_t count, float* out);

}  // namespace dicom_codec::client
