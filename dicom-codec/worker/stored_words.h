#pragma once
// 16-bit stored words to float samples the way GDCM decodes uncompressed ones: with
// fewer bits stored than allocated, the bits above the stored ones are cleared, or set
// to copies of the sign bit when the samples are signed.
#include <cstddef>

namespace dicom_codec {

/// Writes the samples of count 16-bit words, little-endian or big-endian, bitsStored
/// (1 … 16) of each holding the value in its low bits.
void convertStoredWords(const char* words, size_t count, bool bigEndian, unsigned bitsStored, bool isSigned,
                        float* out);

}  // namespace dicom_codec
