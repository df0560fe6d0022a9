#include "shell/dicom_browser_binding.h"

#include "shell/lab_model.h"

namespace varnholt {

DICOMBrowser* makeDICOMBrowser(LabModel* model, LabSection previousSection, QWidget* parent) {
    const LabSection target = previousSection == LabSection::imaging ? LabSection::patients : previousSection;
    DICOMBrowserHooks hooks;
    hooks.leave = [model, target] {
        if (model->section() != target) model->setSection(target);
    };
    hooks.appeared = [model] { model->openTeachingStudyIfWanted(); };
    return new DICOMBrowser(&model->dicom(), std::move(hooks), parent);
}

}  // namespace varnholt
