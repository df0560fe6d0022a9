/*
 * Computes new volume views from old ones without touching shared state: each function takes its
 * view by value or const reference and returns the result, which the caller has to store.
 */
#include "workspace/dicom_volume_view.h"

#include <algorithm>

namespace varnholt {

// Clamped while still an int: -1 becomes 0 and 5 becomes 2, whereas casting -1 first would give a
// huge index.
DICOMPlane planeOfPanel(int panel) { return kAllDICOMPlanes[static_cast<size_t>(std::clamp(panel, 0, 2))]; }

DICOMVector planeCursor(const DICOMVolumeView& view, bool synchronize, DICOMPlane plane) {
    if (synchronize) return view.crosshair;
    const auto own = view.individualCursors.find(plane);
    return own != view.individualCursors.end() ? own->second : view.crosshair;
}

DICOMVolumeView withCursor(DICOMVolumeView view, bool separate, DICOMPlane plane, DICOMVector point) {
    if (separate)
        view.individualCursors[plane] = point;
    else
        view.crosshair = point;
    return view;
}

DICOMVolumeView withSyncSwitched(DICOMVolumeView view, bool synchronized, bool on, DICOMPlane active) {
    // Read before any change, because clearing the cursors below would lose the active plane's own
    // point.
    const DICOMVector point = planeCursor(view, synchronized, active);
    if (on) {
        view.crosshair = point;
        view.individualCursors.clear();
    } else if (synchronized) {
        for (const DICOMPlane plane : kAllDICOMPlanes) view.individualCursors[plane] = point;
    }
    return view;
}

DICOMVector followedReference(const std::optional<DICOMVector>& reference, DICOMVector center, DICOMVector normal) {
    if (!reference) return center;
    // Reference (10, 20, 5), centre (0, 0, 8) and normal (0, 0, 1) give a distance of 3 and the
    // point (10, 20, 8).
    return *reference + normal * (center - *reference).dot(normal);
}

DICOMVector clampedInto(DICOMVector point, DICOMVector minimum, DICOMVector maximum) {
    // std::clamp needs minimum <= maximum on each axis.
    return {std::clamp(point.x, minimum.x, maximum.x), std::clamp(point.y, minimum.y, maximum.y),
            std::clamp(point.z, minimum.z, maximum.z)};
}

DICOMVolumeView resetVolumeView(DICOMVolumeView view) {
    view.referencePoint.reset();
    view.individualCursors.clear();
    view.obliqueYaw = 0;
    view.obliquePitch = 0;
    view.projection = DICOMProjection::slice;
    return view;
}

DICOMVolumeView lessonOpeningView(DICOMVolumeView view, bool lesson) {
    if (!lesson || view.volumeYaw != 0) return view;
    view.volumeYaw = 1.3;
    view.volumePitch = 0.15;
    return view;
}

}  // namespace varnholt
