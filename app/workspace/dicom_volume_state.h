#pragma once
// What was made from the volume and can be compared: the 3D image, the volume's error and
// whether an image is being rendered. The volume and its reslices stay with the
// workspace (their types have no equality; every write of them is announced).
#include <QString>

#include <optional>
#include <utility>

#include "dicom/dicom_image.h"

namespace varnholt {

struct DICOMVolumeState {
    std::optional<DICOMImage> volumeImage;
    std::optional<QString> volumeError;
    bool rendering = false;
    friend bool operator==(const DICOMVolumeState&, const DICOMVolumeState&) = default;
};

/// A build or a render under way; a build also clears the previous failure.
inline DICOMVolumeState buildingVolume(DICOMVolumeState state) {
    state.volumeError.reset();
    state.rendering = true;
    return state;
}
/// A build or a render failed with `message`; the images already made stay.
inline DICOMVolumeState failedVolume(DICOMVolumeState state, QString message) {
    state.volumeError = std::move(message);
    state.rendering = false;
    return state;
}

}  // namespace varnholt
