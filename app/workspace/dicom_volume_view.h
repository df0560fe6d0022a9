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

/// The MPR plane a panel index stands for: 0 axial, 1 coronal, 2 and above sagittal; a
/// negative index the axial plane.
DICOMPlane planeOfPanel(int panel);
/// The point a plane is placed at: its own cursor while unsynchronised and one is held,
/// else the crosshair.
DICOMVector planeCursor(const DICOMVolumeView& view, bool synchronize, DICOMPlane plane);
/// `point` stored as the plane's own cursor when `separate`, else as the crosshair.
DICOMVolumeView withCursor(DICOMVolumeView view, bool separate, DICOMPlane plane, DICOMVector point);
/// MPR synchronisation switched from `synchronized` to `on`, the active plane being
/// `active`: switching off gives every plane the active plane's point as its own cursor
/// (nothing changes when it was off already); switching on folds that point into the
/// crosshair and drops the planes' own cursors.
DICOMVolumeView withSyncSwitched(DICOMVolumeView view, bool synchronized, bool on, DICOMPlane active);
/// The reference point after a synchronisation to a slice with centre `center` and unit
/// normal `normal`: the centre projected onto the line through the old reference point
/// along the normal, so the point keeps its place in the plane and only follows the
/// slice; the centre itself when there was no reference point.
DICOMVector followedReference(const std::optional<DICOMVector>& reference, DICOMVector center, DICOMVector normal);
/// Each coordinate of `point` held inside [minimum, maximum].
DICOMVector clampedInto(DICOMVector point, DICOMVector minimum, DICOMVector maximum);

/// What a new volume starts with: no reference point, no own cursors, no oblique angles,
/// the slice projection. Slab, crosshair and the 3D settings are kept.
DICOMVolumeView resetVolumeView(DICOMVolumeView view);
/// The lesson opens 3D turned to its side (yaw 1.3, pitch 0.15) while it has not been
/// turned yet; any other view is returned as it is.
DICOMVolumeView lessonOpeningView(DICOMVolumeView view, bool lesson);

}  // namespace varnholt
