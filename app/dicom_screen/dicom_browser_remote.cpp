// The two sheets of the DICOM screen that bring a study in from elsewhere: the link sheet
// and the PACS search sheet.
#include "dicom_screen/dicom_browser.h"
#include "dicom_screen/dicom_link_sheet.h"
#include "dicom_screen/dicom_pacs_sheet.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

DICOMPACSSheet* DICOMBrowser::pacsSheet() const { return pacs_; }

DICOMLinkSheet* DICOMBrowser::linkSheet() const { return link_; }

void DICOMBrowser::showPACS() {
    if (pacs_) return;
    pacs_ = new DICOMPACSSheet(workspace_, this);
    pacs_->setAttribute(Qt::WA_DeleteOnClose);
    pacs_->open();
}

void DICOMBrowser::presentLinkSheet() {
    if (!workspace_->showImportURL()) {
        if (link_) link_->close();
        return;
    }
    if (link_) return;
    link_ = new DICOMLinkSheet(workspace_, this);
    link_->setAttribute(Qt::WA_DeleteOnClose);
    link_->open();
}

}  // namespace varnholt
