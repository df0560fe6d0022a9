#pragma once
// The DICOM screen on the root model's viewer.
#include <QWidget>

#include <functional>

#include "dicom_screen/dicom_browser.h"
#include "shell/lab_section.h"

namespace varnholt {

class LabModel;

/// The screen over `model`'s viewer, entered from `previousSection`: leaving goes back
/// there (to the patients section when that was the imaging section itself), and coming
/// into view lets the model open the teaching study (LabModel::openTeachingStudyIfWanted).
/// "Открыть NIfTI…" switches to the NIfTI view and asks for the NIfTI dialog. The 3D
/// field is shown on the field screen (makeFieldScreen). "Рекомендации и видео" calls
/// `showRecommendations` (the evidence sheet of whoever shows the screen).
DICOMBrowser* makeDICOMBrowser(LabModel* model, LabSection previousSection, QWidget* parent,
                               std::function<void()> showRecommendations = {});

}  // namespace varnholt
