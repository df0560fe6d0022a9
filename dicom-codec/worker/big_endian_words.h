#pragma once
// GDCM turns big-endian Pixel Data into host order as 16-bit words whatever the sample
// width, so a 32-bit sample comes out with its two halves swapped (0x00130EE8 reads
// 0x0EE80013). This puts the words of each wider sample back in order.
#include <cstddef>

#include <gdcmImage.h>

namespace dicom_codec {

/// True when image's decoded buffer needs restoreWordOrder: a big-endian transfer
/// syntax and samples of bytesPerSample > 2 bytes.
bool needsWordOrderRestored(const gdcm::Image& image, size_t bytesPerSample);

/// Reverses the order of the 16-bit words inside each of count samples of
/// bytesPerSample bytes (a multiple of 2) in buffer.
void restoreWordOrder(char* buffer, size_t count, size_t bytesPerSample);

}  // namespace dicom_codec
