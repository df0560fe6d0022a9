#pragma once
// Turns GDCM's decoded pixel buffer into float samples.
#include <cstddef>

#include <gdcmPixelFormat.h>

namespace dicom_codec {

/// True for the scalar types convertSamples reads.
bool isConvertibleScalarType(gdcm::PixelFormat::ScalarType type);

/// Writes count samples read from buffer: sample i at byte offset i × bytesPerSample in
/// the host byte order of GDCM's buffer, or for SINGLEBIT bit i mod 8 (least significant
/// first) of byte i div 8. Non-finite values become 0. No masking, no rescale.
/// type must satisfy isConvertibleScalarType.
void convertSamples(const char* buffer, size_t count, gdcm::PixelFormat::ScalarType type, size_t bytesPerSample,
                    float* out);

}  // namespace dicom_codec
