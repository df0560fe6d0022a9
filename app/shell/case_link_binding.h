#pragma once
// The sheet that seals the open DICOM study into a case card, over the root model.

class QWidget;

namespace varnholt {

class DICOMCaseLink;
class LabModel;

/// Opens a new link sheet over `screen` (the DICOM screen) as a window-modal dialog that
/// is deleted when it closes, with its own view of `model`; while one is open over
/// `screen` it is raised instead.
DICOMCaseLink* presentCaseLink(LabModel* model, QWidget* screen);

}  // namespace varnholt
