#pragma once
// The slice plane of what a canvas shows now, and the rule that tells when the bitmap on
// screen belongs to it, so that contours are drawn and accepted on the pixels shown.
#include <QImage>
#include <QString>

#include <optional>

#include "canvas/dicom_canvas_inputs.h"
#include "canvas/dicom_viewport.h"
#include "workspace/dicom_pane.h"

namespace varnholt {

class DICOMWorkspace;

/// The finding plane of the canvas's image on `pane`, or nothing (loading, no series, an
/// uncalibrated image, a slab projection, the 3D view, a frame whose geometry or size
/// does not match the image, a frame that is not part of a stack, a degenerate plane).
std::optional<FindingPlane> findingPlane(const DICOMWorkspace& workspace, const DICOMPane& pane,
                                         const DICOMCanvasInputs& inputs, bool reading);

/// What the canvas holds of its last bitmap.
struct DICOMShownBitmap {
    std::optional<QImage> bitmap;
    QString displayedKey;
    std::optional<FindingPlane> rasterPlane;
};

/// The finding plane, only while the shown bitmap was made for it and nothing is changing.
std::optional<FindingPlane> readyPlane(const DICOMWorkspace& workspace, const DICOMCanvasInputs& inputs, bool reading,
                                       const std::optional<FindingPlane>& current, const DICOMShownBitmap& shown);

}  // namespace varnholt
