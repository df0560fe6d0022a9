#include "worker/header_image.h"

namespace dicom_codec {

bool HeaderImageReader::readImageOf(gdcm::File& file) {
    SetFile(file);
    const gdcm::MediaStorage storage = file.GetHeader().GetMediaStorage();
    if (!gdcm::MediaStorage::IsImage(storage) || storage == gdcm::MediaStorage::MRSpectroscopyStorage) return false;
    PixelData->SetTransferSyntax(file.GetHeader().GetDataSetTransferSyntax());
    return ReadImage(storage);
}

}  // namespace dicom_codec
