#pragma once
// Full-range YCbCr (YBR_FULL, YBR_FULL_422 after upsampling) to RGB, in place on
// interleaved float samples.
#include <cstddef>

namespace dicom_codec {

/// Converts pixelCount interleaved Y, Cb, Cr triples to R, G, B:
/// R = Y + 1.402 (Cr − half), G = Y − 0.344136 (Cb − half) − 0.714136 (Cr − half),
/// B = Y + 1.772 (Cb − half), half = 2^(bitsStored − 1); each rounded and clamped to
/// 0 ... 2^bitsStored − 1.
void ybrFullToRgb(float* samples, size_t pixelCount, unsigned bitsStored);

}  // namespace dicom_codec
