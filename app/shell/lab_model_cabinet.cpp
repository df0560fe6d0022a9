// The root model's side of the cabinet: the viewer its operations are given.
#include "shell/lab_model.h"
#include "workspace/dicom_scratch.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

CabinetViewer LabModel::cabinetViewer() {
    CabinetViewer viewer;
    viewer.studyGeneration = [this] { return dicom().studyGeneration(); };
    viewer.busy = [this] { return dicom().busy(); };
    viewer.clear = [this] { dicom().clear(); };
    viewer.openCabinetFiles = [this](std::vector<std::filesystem::path> files, std::filesystem::path folder,
                                     std::function<void(std::optional<QUuid>)> answer, std::stop_token caller) {
        dicom().openCabinetFiles(std::move(files), std::move(folder), std::move(answer), std::move(caller));
    };
    viewer.makeJobFolder = [] { return DICOMScratch::shared().makeJobFolder(); };
    viewer.showDICOM = [this] {
        setImagingFormat(QStringLiteral("dicom"));
        setSection(LabSection::imaging);  // nothing when it is shown already
    };
    return viewer;
}

}  // namespace varnholt
