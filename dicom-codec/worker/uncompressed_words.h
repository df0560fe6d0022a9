#pragma once
// Grey images of 16-bit words stored uncompressed in little endian (implicit or explicit
// VR) or in explicit VR big endian are decoded straight from the file into the sample buffer: GDCM works out the image
// from the header already read, but neither reads the Pixel Data nor copies it through
// its pipeline. The samples are those GDCM gives for the same file.
#include <gdcmReader.h>

#include "worker/gdcm_reader.h"
#include "worker/value_offset.h"

namespace dicom_codec {

/// Decodes the image of file when it is such an image and its Pixel Data, of defined
/// length, ends the file; header holds every element before the Pixel Data, read with
/// it skipped. Fills result as readDocument does and returns true; false, with nothing
/// allocated and result untouched, for any other image (GDCM then reads and decodes it).
/// Adds an element without value for the Pixel Data to header's data set.
bool decodeUncompressedWords(gdcm::Reader& header, const StoredFile& file, const SampleAllocator& allocate,
                             ReadResult& result);

}  // namespace dicom_codec
