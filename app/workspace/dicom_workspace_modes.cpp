#include "workspace/dicom_workspace.h"

#include <utility>

namespace varnholt {

DICOMFrameRange DICOMWorkspace::frameRange(const DICOMPane& pane) const {
    const int count = static_cast<int>(pane.frames().size());
    if (lessonEdgesHidden() && count == kLessonFrameCount) return kLessonFullFrames;
    return {0, count};
}

void DICOMWorkspace::chooseMode(DICOMViewMode mode) {
    if (mode == DICOMViewMode::compare) {
        layout(1, 2);
        return;
    }
    stopCine();
    if (layout_.lightbox != 0) setLightbox(0);
    if (layout_.mode == DICOMViewMode::compare && layout_.activePanel > 0 &&
        layout_.activePanel < static_cast<int>(panes_.size())) {
        std::vector<DICOMPaneRef> swapped = panes_;
        std::swap(swapped[0], swapped[static_cast<size_t>(layout_.activePanel)]);
        setPanes(std::move(swapped));
        resetVolume();
    }
    setActivePanel(0);
    setMaximized(false);
    setMode(mode);
    renderTask_.cancel();
    setRendering(false);
    switch (mode) {
        case DICOMViewMode::original:
            resetVolume();
            break;
        case DICOMViewMode::mpr:
            prepareVolume();
            break;
        case DICOMViewMode::volume:
            apply(lessonOpeningView(view_, layout_.demoEdges));
            prepareVolume();
            break;
        case DICOMViewMode::compare:
            break;
    }
}

void DICOMWorkspace::resetVolume() {
    setReviewFocus(std::nullopt);
    apply(resetVolumeView(view_));
    generation_ = QUuid::createUuid();
    volumeTask_.cancel();
    renderTask_.cancel();
    setRendering(false);
    if (volume_) setVolume(std::nullopt);
    if (!reslices_.empty()) setReslices({});
    setVolumeImage(std::nullopt);
    setVolumeError(std::nullopt);
}

// For now only the part that needs no volume build: a loaded volume is rendered again.
// Building the volume from the first pane in the background comes with MPR and 3D.
void DICOMWorkspace::prepareVolume() {
    if (volume_) render();
}

// For now a volume is never built here, so there is nothing to render: the debounced
// reslice and ray-cast task comes with MPR and 3D.
void DICOMWorkspace::render() {
    if (!volume_) return;
}

void DICOMWorkspace::closeField() {
    fieldTask_.cancel();
    fieldTask_ = {};
    apply(closedField(field_));
    if (fieldVolume_) setFieldVolume(std::nullopt);
    setSelectedFinding(std::nullopt);
}

}  // namespace varnholt
