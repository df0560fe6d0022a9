#pragma once
// Grey images of 16-bit words stored uncompressed in little endian (implicit or explicit
// VR) or in explicit VR big endian are decoded straight from the file into the sample
// buffer: GDCM works out the image from the header already read, but neither reads the
// Pixel Data nor copies it through its pipeline. The samples are those GDCM gives for the
// same file.
#include <cstddef>
#include <cstdint>
#include <optional>

#include <gdcmImage.h>
#include <gdcmReader.h>

#include "worker/gdcm_reader.h"
#include "worker/value_offset.h"

namespace dicom_codec {

/// Decodes the image of file when it is such an image and its Pixel Data, of defined
/// length, ends the file; header holds every element before the Pixel Data, read with
/// it skipped. Fills result as readDocument does and returns true; false, with nothing
/// allocated and result untouched, for any other image (GDCM then reads and decodes it).
/// Throws when the Pixel Data cannot be read, as GDCM's read of the file then fails.
/// Adds an element without value for the Pixel Data to header's data set.
bool decodeUncompressedWords(gdcm::Reader& header, const StoredFile& file, const SampleAllocator& allocate,
                             ReadResult& result);

/// The number of samples of image when it is uncompressed grey 16-bit words that GDCM
/// only masks or sign-extends (every bit of a word below the stored ones is part of the
/// value) and holds at most kMaxSamples; nothing for any other image.
std::optional<size_t> plainWordSamples(const gdcm::Image& image);

/// Room from allocate for the count samples (plainWordSamples) of image, with result's
/// sample fields filled for them; throws std::bad_alloc when allocate gives none.
uint16_t* roomForPlainWords(const gdcm::Image& image, size_t count, const SampleAllocator& allocate,
                            ReadResult& result);

/// Writes the count samples (plainWordSamples) of image's words, stored little-endian or
/// big-endian, into room from allocate, and fills result's sample fields.
void decodePlainWords(const gdcm::Image& image, const char* words, size_t count, bool bigEndian,
                      const SampleAllocator& allocate, ReadResult& result);

}  // namespace dicom_codec
