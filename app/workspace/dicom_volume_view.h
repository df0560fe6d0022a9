#pragma once
// How the volume is looked at: the MPR projection, slab and oblique angles, the 3D
// rotation, threshold and opacity, the crosshair, the planes' own cursors and the
// reference point.
#include <map>
#include <optional>

#include "dicom/dicom_vector.h"
#include "volume/dicom_plane.h"
#include "volume/dicom_projection.h"

namespace varnholt {

struct DICOMVolumeView {
    DICOMProjection projection = DICOMProjection::slice;
    double slab = 10;
    double obliqueYaw = 0;
    double obliquePitch = 0;
    double volumeYaw = 0;
    double volumePitch = 0.2;
    double volumeThreshold = 0.25;
    double volumeOpacity = 0.16;
    DICOMVector crosshair;
    std::map<DICOMPlane, DICOMVector> individualCursors;
    std::optional<DICOMVector> referencePoint;
    friend bool operator==(const DICOMVolumeView&, const DICOMVolumeView&) = default;
};

/// What a new volume starts with: no reference point, no own cursors, no oblique angles,
/// the slice projection. Slab, crosshair and the 3D settings are kept.
DICOMVolumeView resetVolumeView(DICOMVolumeView view);
/// The lesson opens 3D turned to its side (yaw 1.3, pitch 0.15) while it has not been
/// turned yet; any other view is returned as it is.
DICOMVolumeView lessonOpeningView(DICOMVolumeView view, bool lesson);

}  // namespace varnholt
