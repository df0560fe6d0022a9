/*
 * Builds the 3D field screen over the root model's viewer and turns its lesson requests into
 * section changes.
 */
#include "shell/field_screen_binding.h"

#include "field/mri_field_view.h"
#include "shell/lab_model.h"
#include "shell/lantrel_services_binding.h"

namespace varnholt {

LabSection labSection(FieldSimulatorLesson lesson) {
    switch (lesson) {
        case FieldSimulatorLesson::mriCase:
            return LabSection::mriLesson;
        case FieldSimulatorLesson::practice:
            return LabSection::practiceLesson;
    }
    // Reached only by a value with no case above; without it the function would end with no
    // result.
    return LabSection::practiceLesson;
}

QWidget* makeFieldScreen(LabModel* model, QWidget* parent) {
    const auto onPractice = [model](FieldSimulatorLesson lesson) {
        const LabSection section = labSection(lesson);
        if (model->section() != section) model->setSection(section);
    };
    return new MRIFieldView(&model->dicom(), onPractice, model->resources(),
                            fieldCompanionViews(cellAtlasFactory(model->resources())), parent);
}

}  // namespace varnholt
