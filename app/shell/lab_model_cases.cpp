// The root model's side of the case store's study restores.
#include "shell/lab_model.h"
#include "workspace/dicom_scratch.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

RestoreViewer LabModel::restoreViewer() {
    RestoreViewer viewer;
    // The folder is read once, now; the callbacks query the model each time they run. They capture
    // `this`, so the returned object must not be used after the model is gone.
    viewer.scratchFolder = DICOMScratch::shared().folder();
    viewer.busy = [this] { return dicom().busy(); };
    viewer.stopCine = [this] { dicom().stopCine(); };
    viewer.showsPatients = [this] { return section() == LabSection::patients; };
    viewer.openRestored = [this](const std::filesystem::path& directory, std::optional<std::string> series,
                                 std::function<void()> opened) {
        setImagingFormat(QStringLiteral("dicom"));
        setSection(LabSection::imaging);
        // Drops the viewer's optional id: `opened` runs whether or not one came back, and may be
        // empty.
        dicom().openRestored(directory, std::move(series), [opened = std::move(opened)](std::optional<QUuid>) {
            if (opened) opened();
        });
    };
    return viewer;
}

}  // namespace varnholt
