#include "shell/atlas_screen_binding.h"

#include "shell/lab_model.h"

namespace varnholt {

AnatomyWorkspaceView* makeAtlasScreen(LabModel* model, QWidget* parent) {
    return new AnatomyWorkspaceView(
        model->atlas(),
        [model] {
            if (model->section() != LabSection::lumbosacral) model->setSection(LabSection::lumbosacral);
        },
        parent);
}

}  // namespace varnholt
