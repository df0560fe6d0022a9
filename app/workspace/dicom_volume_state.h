#pragma once
// What was made from the volume and can be compared: the 3D image, the volume's error and
// whether an image is being rendered. The volume and its reslices stay with the
// workspace (their types have no equality; every write of them is announced).
#include <QString>

#include <optional>

#include "dicom/dicom_image.h"

namespace varnholt {

struct DICOMVolumeState {
    std::optional<DICOMImage> volumeImage;
    std::optional<QString> volumeError;
    bool rendering = false;
    friend bool operator==(const DICOMVolumeState&, const DICOMVolumeState&) = default;
};

}  // namespace varnholt
