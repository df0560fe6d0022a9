#include "shell/dicom_browser_binding.h"

#include <QPointer>

#include <memory>

#include "shell/case_link_binding.h"
#include "shell/field_screen_binding.h"
#include "shell/lab_model.h"

namespace varnholt {

DICOMBrowser* makeDICOMBrowser(LabModel* model, LabSection previousSection, QWidget* parent,
                               std::function<void()> showRecommendations) {
    const LabSection target = previousSection == LabSection::imaging ? LabSection::patients : previousSection;
    DICOMBrowserHooks hooks;
    hooks.leave = [model, target] { model->setSection(target); };
    hooks.appeared = [model] { model->openTeachingStudyIfWanted(); };
    const auto goTo = [model](LabSection section) { return [model, section] { model->setSection(section); }; };
    hooks.toolbar.openCabinet = goTo(LabSection::cabinet);
    hooks.toolbar.openPatients = goTo(LabSection::patients);
    // The NIfTI view takes the DICOM screen's place, and the dialog for a volume opens over it.
    hooks.toolbar.openNifti = [model] {
        model->setImagingFormat(QStringLiteral("nifti"));
        model->setOpenVolumeRequested(true);
    };
    hooks.toolbar.showRecommendations = std::move(showRecommendations);
    // The sheet opens over the screen, which exists only once the hooks are handed over.
    const auto screen = std::make_shared<QPointer<DICOMBrowser>>();
    hooks.toolbar.linkCase = [model, screen] {
        if (*screen) presentCaseLink(model, *screen);
    };
    hooks.fieldScreen = [model](QWidget* parent) { return makeFieldScreen(model, parent); };
    auto* browser = new DICOMBrowser(&model->dicom(), std::move(hooks), parent);
    *screen = browser;
    return browser;
}

}  // namespace varnholt
