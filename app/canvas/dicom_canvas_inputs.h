#pragma once
// What the canvas of one panel shows, read from the workspace: the image (the pane's
// decoded frame, the plane's reslice or the 3D image), its frame key and, in MPR, the
// reslice. The panel shows a canvas only while there is an image.
#include <QString>

#include <optional>

#include "dicom/dicom_image.h"
#include "volume/dicom_reslice.h"

namespace varnholt {

class DICOMWorkspace;

struct DICOMCanvasInputs {
    std::optional<DICOMImage> image;
    /// A 2D frame: its document's absolute URL, "#", the frame index; an MPR plane: nine
    /// "|"-joined fields; the 3D view: "volume-" and the first pane's series id.
    QString frameKey;
    std::optional<DICOMReslice> reslice;
    /// Not the first panel of the compare layout.
    bool secondary = false;
};

DICOMCanvasInputs canvasInputs(const DICOMWorkspace& workspace, int panelIndex);

}  // namespace varnholt
