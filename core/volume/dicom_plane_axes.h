#pragma once
// The in-plane directions and normal of an MPR plane tilted by yaw (about the patient y
// axis) and pitch (about x), both in degrees: R = Ry(yaw)·Rx(pitch) applied to the plane's
// untilted frame. Shared by reslicing and slice paths.
#include <optional>

#include "dicom/dicom_vector.h"
#include "volume/dicom_plane.h"

namespace varnholt {

struct DICOMPlaneAxes {
    DICOMVector u;       // image columns
    DICOMVector v;       // image rows
    DICOMVector normal;  // as rotated, not normalised
};

/// Nothing when either angle is not finite.
std::optional<DICOMPlaneAxes> tiltedAxes(DICOMPlane plane, double yaw, double pitch);

}  // namespace varnholt
