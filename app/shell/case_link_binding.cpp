/*
 * Keeps one case link sheet over a screen: an open one is brought forward, otherwise a new one is
 * made.
 */
#include "shell/case_link_binding.h"

#include "case_screen/dicom_case_link.h"
#include "shell/case_screen_binding.h"

namespace varnholt {

DICOMCaseLink* presentCaseLink(LabModel* model, QWidget* screen) {
    if (auto* shown = screen->findChild<DICOMCaseLink*>(QString(), Qt::FindDirectChildrenOnly)) {
        shown->raise();
        shown->activateWindow();
        return shown;
    }
    auto* screens = new LabCaseScreenModel(model);
    auto* sheet = new DICOMCaseLink(*screens, screen);
    screens->setParent(sheet);  // goes with the sheet
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, so the caller gets a sheet that is still open and later deletes itself.
    sheet->open();
    return sheet;
}

}  // namespace varnholt
