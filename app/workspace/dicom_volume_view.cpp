#include "workspace/dicom_volume_view.h"

namespace varnholt {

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
