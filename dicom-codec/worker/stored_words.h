#pragma once
// 16-bit stored words to samples the way GDCM decodes uncompressed ones: with fewer bits
// stored than allocated, the bits above the stored ones are cleared, or set to copies of
// the sign bit when the samples are signed.
#include <cstddef>
#include <cstdint>

namespace dicom_codec {

/// Writes the samples of count 16-bit words, little-endian or big-endian, bitsStored
/// (1 … 16) of each holding the value in its low bits, as host-order words: the unsigned
/// value, or the bits of the int16 value when isSigned. out is either words itself or
/// does not overlap them.
void storedWordsToSamples(const char* words, size_t count, bool bigEndian, unsigned bitsStored, bool isSigned,
                          uint16_t* out);

}  // namespace dicom_codec
