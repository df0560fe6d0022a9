/*
 * Runs GDCM's image step on an already read data set; readImageWith adds the Pixel Data first and
 * then follows readImageOf.
 */
#include "worker/header_image.h"

#include "worker/openjpeg_thread_budget.h"

namespace dicom_codec {

bool HeaderImageReader::readImageOf(gdcm::File& file) {
    SetFile(file);
    const gdcm::MediaStorage storage = file.GetHeader().GetMediaStorage();
    if (!gdcm::MediaStorage::IsImage(storage) || storage == gdcm::MediaStorage::MRSpectroscopyStorage) return false;
    PixelData->SetTransferSyntax(file.GetHeader().GetDataSetTransferSyntax());
    const JpegHeaderStep headerOnly;
    return ReadImage(storage);
}

bool HeaderImageReader::readImageWith(gdcm::File& header, const gdcm::DataElement& pixelData) {
    // Insert keeps an element already there, so header must not hold Pixel Data yet.
    header.GetDataSet().Insert(pixelData);
    return readImageOf(header);
}

}  // namespace dicom_codec
