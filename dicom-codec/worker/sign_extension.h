#pragma once
// JPEG 2000 codestreams may hold unsigned samples where the header says signed
// (Pixel Representation 1): the stored bits are then two's complement of Bits Stored
// width, and the decoder hands them back as small positive numbers (−2000 in 13 bits
// comes out as 6192). This reads them as the header says.
#include <cstddef>

#include <gdcmImage.h>

namespace dicom_codec {

/// True for a JPEG 2000 image whose header says signed samples narrower than their
/// scalar type.
bool needsSignExtension(const gdcm::Image& image, size_t bytesPerSample);

/// Sign-extends each of count signed samples (INT8, INT12, INT16 or INT32, of
/// bytesPerSample bytes in host order) from bit bitsStored − 1. Values already
/// sign-extended stay as they are; other scalar types are left untouched.
void signExtendSamples(char* buffer, size_t count, gdcm::PixelFormat::ScalarType type, size_t bytesPerSample,
                       unsigned bitsStored);

}  // namespace dicom_codec
