#include "reconstruction/mri_mask_slice.h"

#include "dicom/dicom_error.h"

namespace varnholt {

MRIMaskSlice MRIMaskSlice::render(const DICOMVolume&, const DICOMWindow&, const MRISegmentation&, std::uint8_t, int,
                                  std::stop_token) {
    throw DICOMError("Не удалось построить кадр.");
}

std::optional<DICOMVector> MRIMaskSlice::target(const DICOMVolume&, const MRISegmentation&, std::uint8_t, int) const {
    return std::nullopt;
}

}  // namespace varnholt
