#pragma once
// GDCM hands back short or cut uncompressed Pixel Data as if it were whole, with
// garbage in the tail. This check refuses such files before anything is decoded.
#include <cstdint>

#include <gdcmImage.h>

#include "worker/value_offset.h"

namespace dicom_codec {

/// Bytes that uncompressed Pixel Data of this image must hold: columns × rows × frames
/// × samples × bits allocated, rounded up to whole bytes (4:2:2 and 4:2:0 YBR images
/// store two and one and a half samples per pixel).
uint64_t storedPixelBytes(const gdcm::Image& image);

/// Throws "Truncated pixel buffer" when image (read from file) has an uncompressed
/// transfer syntax and its Pixel Data value, or the part of the file that holds it,
/// is shorter than storedPixelBytes. Images with encapsulated pixel data pass.
void checkStoredPixelData(const StoredFile& file, const gdcm::Image& image);

}  // namespace dicom_codec
