#pragma once
// What one viewer panel shows, derived from the workspace and the panel's index every time
// it is asked: the pane, the MPR plane and reslice, the image, the frame key that names
// the shown image for the canvas, the header title and the series menu's labels.
#include <QString>

#include <optional>
#include <string>

#include "dicom/dicom_document.h"
#include "dicom/dicom_image.h"
#include "volume/dicom_plane.h"
#include "volume/dicom_reslice.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

/// The MPR plane of a panel: axial, coronal, sagittal for indexes 0, 1, 2 (and 2 beyond).
DICOMPlane panelPlane(int index);
/// MPR mode: the workspace's reslice of the panel's plane, when it exists; else nothing.
std::optional<DICOMReslice> panelSlice(const DICOMWorkspace& workspace, int index);
/// The document of the pane's current frame.
DICOMDocumentRef panelDocument(const DICOMWorkspace& workspace, int index);
/// 3D: the rendered image; MPR: the reslice's image; 2D and compare: the pane's image.
std::optional<DICOMImage> panelImage(const DICOMWorkspace& workspace, int index);
/// The compare grid's panels after the first.
bool panelIsSecondary(const DICOMWorkspace& workspace, int index);

/// The key of what the panel shows: nine "|"-joined fields for an MPR reslice,
/// "volume-<series id>" in 3D, else "<document URL>#<frame index>" (empty without a frame).
QString panelFrameKey(const DICOMWorkspace& workspace, int index);
/// The header title (empty without a document).
QString panelHeading(const DICOMWorkspace& workspace, int index);

/// "SPIDER 29  T2" / "SPIDER 29  T1" for the teaching study, else the series description.
QString seriesWording(const DICOMDocument& document);
/// One entry of the panel's series menu: the wording (or the modality with patient data
/// hidden), " [", the frame count and "]".
QString seriesMenuLabel(const DICOMSeries& series, bool showInfo);

}  // namespace varnholt
