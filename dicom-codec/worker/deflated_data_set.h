#pragma once
// A deflated data set has no file offsets to read its Pixel Data from. Plain grey 16-bit
// words ending the data set are inflated in one pass and made samples
// (worker/deflated_words.h); otherwise GDCM reads the data set whole once, through its
// inflater, after the header read, and its image step works out the image from that read.
// Plain grey 16-bit words then go straight from the read value into the sample buffer;
// any other image is decoded by GDCM's pipeline.
#include <gdcmReader.h>

#include "worker/gdcm_reader.h"
#include "worker/value_offset.h"

namespace dicom_codec {

/// Decodes file when header (its elements before the Pixel Data) says its data set is
/// deflated and GDCM reads it whole and finds an image in it. Fills result and returns
/// true, or throws, as readDocument's decode does; false, with nothing allocated and
/// result untouched, for any other file (ImageReader then reads it). May add an element
/// without value for the Pixel Data to header's data set.
bool decodeDeflatedDataSet(gdcm::Reader& header, const StoredFile& file, const SampleAllocator& allocate,
                           ReadResult& result);

}  // namespace dicom_codec
