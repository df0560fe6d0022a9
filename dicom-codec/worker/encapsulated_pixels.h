#pragma once
// Encapsulated Pixel Data read from the file after the header read, so that GDCM need
// not read the whole file again: its own fragment reader takes the items from where the
// header read stopped, its image step works out the image, and its codecs decode it as
// for an image it read itself.
#include <gdcmReader.h>

#include "worker/gdcm_reader.h"
#include "worker/value_offset.h"

namespace dicom_codec {

/// Decodes the image of file when its Pixel Data is encapsulated, its items run cleanly
/// from where header stopped (read up to the Pixel Data, skipping it) to the sequence
/// delimiter and the delimiter ends the file. Fills result and returns true, or throws,
/// as readDocument's decode does; false, with nothing allocated and result untouched,
/// for any other file (GDCM then reads it whole). Adds the Pixel Data to header's data set.
bool decodeEncapsulatedPixels(gdcm::Reader& header, const StoredFile& file, const SampleAllocator& allocate,
                              ReadResult& result);

}  // namespace dicom_codec
