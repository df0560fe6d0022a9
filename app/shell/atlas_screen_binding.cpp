/*
 * Builds the atlas view over the root model's atlas; the report path is worked out once, from the
 * arguments and current folder when the screen is made.
 */
#include "shell/atlas_screen_binding.h"

#include <QCoreApplication>
#include <QDir>

#include "shell/lab_model.h"
#include "shell/launch_arguments.h"

namespace varnholt {

AnatomyWorkspaceView* makeAtlasScreen(LabModel* model, QWidget* parent) {
    return new AnatomyWorkspaceView(
        model->atlas(),
        [model] {
            if (model->section() != LabSection::lumbosacral) model->setSection(LabSection::lumbosacral);
        },
        atlasReportPath(QCoreApplication::arguments(), QDir::current()), parent);
}

}  // namespace varnholt
