#include "platform/reference_recording.h"

namespace varnholt {

std::optional<QString> referenceRecordingStandIn(const ResourceBundle& bundle) {
    return bundle.path(kReferenceRecordingStandInName, kReferenceRecordingStandInExtension);
}

std::optional<QString> referenceRecordingStandIn() {
    const std::optional<ResourceBundle> bundle = applicationResources();
    if (!bundle) return std::nullopt;
    return referenceRecordingStandIn(*bundle);
}

}  // namespace varnholt
