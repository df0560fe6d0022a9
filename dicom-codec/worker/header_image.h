#pragma once
// GDCM's image of a file whose data set was read elsewhere: a header read completed with
// its Pixel Data element, so that GDCM need not read the file a second time.
#include <gdcmFile.h>
#include <gdcmImageReader.h>

namespace dicom_codec {

/// ImageReader's own image step, run on file as its Read runs it for a file that
/// declares an image storage class (the image is then GetImage()).
class HeaderImageReader : public gdcm::ImageReader {
public:
    /// False for a file that declares no image storage class (ImageReader's Read would
    /// guess one) and when GDCM finds no image in it.
    bool readImageOf(gdcm::File& file);
    /// readImageOf a header read (stopped at the Pixel Data, skipping it) completed with
    /// pixelData.
    bool readImageWith(gdcm::File& header, const gdcm::DataElement& pixelData);
};

}  // namespace dicom_codec
