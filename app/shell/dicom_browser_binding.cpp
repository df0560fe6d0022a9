#include "shell/dicom_browser_binding.h"

#include "shell/field_screen_binding.h"
#include "shell/lab_model.h"

namespace varnholt {

DICOMBrowser* makeDICOMBrowser(LabModel* model, LabSection previousSection, QWidget* parent,
                               std::function<void()> showRecommendations) {
    const LabSection target = previousSection == LabSection::imaging ? LabSection::patients : previousSection;
    DICOMBrowserHooks hooks;
    hooks.leave = [model, target] {
        if (model->section() != target) model->setSection(target);
    };
    hooks.appeared = [model] { model->openTeachingStudyIfWanted(); };
    const auto goTo = [model](LabSection section) {
        return [model, section] {
            if (model->section() != section) model->setSection(section);
        };
    };
    hooks.toolbar.openCabinet = goTo(LabSection::cabinet);
    hooks.toolbar.openPatients = goTo(LabSection::patients);
    // The NIfTI view takes the DICOM screen's place, and the dialog for a volume opens over it.
    hooks.toolbar.openNifti = [model] {
        model->setImagingFormat(QStringLiteral("nifti"));
        model->setOpenVolumeRequested(true);
    };
    hooks.toolbar.showRecommendations = std::move(showRecommendations);
    hooks.fieldScreen = [model](QWidget* parent) { return makeFieldScreen(model, parent); };
    return new DICOMBrowser(&model->dicom(), std::move(hooks), parent);
}

}  // namespace varnholt
