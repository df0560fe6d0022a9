#pragma once
// One MPR or 3D render as it was asked for: a snapshot of the volume and of every setting
// the image depends on, taken on the UI thread when the render is requested, so that the
// background work reads nothing of the workspace. The render waits a quiet period first
// (a burst of requests ends in one render) and renders smaller while the system saves
// power.
#include <QUuid>

#include <chrono>
#include <map>
#include <stop_token>
#include <variant>

#include "dicom/dicom_image.h"
#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"
#include "volume/dicom_plane.h"
#include "volume/dicom_projection.h"
#include "volume/dicom_render.h"
#include "volume/dicom_reslice.h"
#include "volume/dicom_volume.h"
#include "workspace/dicom_view_mode.h"
#include "workspace/dicom_volume_view.h"

namespace varnholt {

struct DICOMRenderRequest {
    DICOMVolume volume;  // shares the voxels with the workspace's volume
    QUuid generation;    // the volume generation the result belongs to
    DICOMViewMode mode = DICOMViewMode::mpr;
    bool savingPower = false;
    bool synchronize = true;  // one crosshair for every plane, else each plane's own cursor
    DICOMVolumeView view;     // the MPR planes and the 3D camera
    DICOMWindow window;
    // A 3D frame while the view turns: drawn the faster way, each pixel within
    // kInteractiveFrameTolerance of the still frame that ends the turn.
    bool turning = false;
};

/// The three reslices of an MPR render, or the image of a 3D render.
using DICOMResliceMap = std::map<DICOMPlane, DICOMReslice>;
using DICOMRenderResult = std::variant<DICOMResliceMap, DICOMImage>;

/// The quiet period before a render starts: 0.08 s, 0.16 s while saving power.
std::chrono::milliseconds renderDelay(bool savingPower);
/// The size of each MPR reslice: 384 px, 256 px while saving power.
int resliceResolution(bool savingPower);
/// The size of the 3D image: 192 px, 144 px while saving power.
int volumeResolution(bool savingPower);

/// The point a plane is resliced through: its own cursor when it has one, else the crosshair.
DICOMVector planePoint(const DICOMRenderRequest& request, DICOMPlane plane);

/// Computes the render on the calling thread: in 3D one ray-cast image, in every other
/// mode the reslices of the three planes in the order axial, coronal, sagittal (the first
/// failure ends it; nothing partial is returned). Throws DICOMError, or Cancelled when
/// stopped.
DICOMRenderResult renderImages(const DICOMRenderRequest& request, std::stop_token stop);

}  // namespace varnholt
