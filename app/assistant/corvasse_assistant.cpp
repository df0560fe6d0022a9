#include "assistant/corvasse_assistant.h"

namespace varnholt {

void CorvasseAssistant::setModelID(const QString& modelID) {
    if (modelID_ == modelID) return;
    modelID_ = modelID;
    emit modelIDChanged();
}

}  // namespace varnholt
