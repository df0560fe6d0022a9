#pragma once
// Decodes every frame of an image read by GDCM into samples: palette applied, full-range
// YCbCr turned into RGB, components interleaved; grey 16-bit integers as words, the rest
// as floats.
#include <gdcmImage.h>

#include "worker/gdcm_reader.h"
#include "worker/value_offset.h"

namespace dicom_codec {

inline constexpr size_t kMaxSamples = 128000000;
inline constexpr unsigned long kMaxDecodedBytes = 1024000000;

/// Fills result's samples, sampleCount, components and colorMaximum from stored, the
/// image read from file; uncompressed Pixel Data shorter than the image is refused
/// before decoding. Throws std::runtime_error with the codec's message on failure
/// (result's sample fields may then hold partial values).
void decodePixels(const StoredFile& file, const gdcm::Image& stored, const SampleAllocator& allocate,
                  ReadResult& result);

}  // namespace dicom_codec
