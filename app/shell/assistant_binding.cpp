/*
 * Builds the assistant view over the root model's assistant; its context callback asks the model
 * anew on each call.
 */
#include "shell/assistant_binding.h"

#include "assistant_screen/assistant_view.h"
#include "shell/lab_model.h"

namespace varnholt {

QWidget* makeAssistantScreen(LabModel* model, QWidget* parent) {
    return new AssistantView(
        *model->assistant(), [model](const QString& query) { return model->assistantContext(query); }, parent);
}

}  // namespace varnholt
