/*
 * Switches between the view modes and keeps the volume, the field and the visible slice limits in
 * step with them. Compare is handed to layout(); the other modes first bring the active pane to
 * the front, then either drop the volume or prepare it. While the lesson's edges are hidden,
 * frameRange() limits the panes and slicePath() limits the planes to the same full slices.
 */
#include "workspace/dicom_workspace.h"

#include <algorithm>
#include <utility>

#include "workspace/dicom_state_apply.h"

namespace varnholt {

// The range is half-open, so an empty pane gives 0 to 0. Only a pane with exactly the lesson's
// frame count is narrowed.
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
        // The volume is reset because the first pane now holds another image; the pane it replaces
        // stays in panes_ at the active pane's old position.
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
            // The opening view is applied before the volume is prepared.
            apply(lessonOpeningView(view_, layout_.demoEdges));
            prepareVolume();
            break;
        case DICOMViewMode::compare:
            break;
    }
}

// Clears the volume with its images and errors and cancels pending work, but starts nothing new;
// chooseMode() calls prepareVolume() afterwards where a volume is needed.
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

void DICOMWorkspace::setFullFramesOnly(bool on) {
    apply(with(layout_, &DICOMLayoutState::fullFramesOnly, on));
    // When no edges are hidden, no pane or cursor needs to move.
    if (!lessonEdgesHidden()) return;
    for (const DICOMPaneRef& each : panes_) {
        if (!each || each->frames().empty()) continue;
        const DICOMFrameRange range = frameRange(*each);
        if (range.contains(each->index())) continue;
        // A frame outside the range goes to its nearest end: for a range of 2 to 10, index 0
        // becomes 2 and index 12 becomes 9.
        each->setIndex(each->index() < range.lower ? range.lower : range.upper - 1);
        load(each);
    }
    if (layout_.mode != DICOMViewMode::mpr) return;
    setCrosshair(withinCoverage(view_.crosshair));
    // Each plane's own cursor needs the same limit as the shared crosshair, or an unsynchronised
    // plane could stay on a hidden slice.
    std::map<DICOMPlane, DICOMVector> cursors = view_.individualCursors;
    for (auto& [plane, point] : cursors) point = withinCoverage(point);
    setIndividualCursors(std::move(cursors));
    render();
}

std::optional<DICOMSlicePath> DICOMWorkspace::slicePath(DICOMPlane plane) const {
    if (!volume_) return std::nullopt;
    // While the lesson's edges are hidden a plane moves through its full slices only.
    const std::optional<DICOMSliceRange> fullSlices =
        lessonEdgesHidden() ? std::optional(DICOMSliceRange{kLessonFullFrames.lower, kLessonFullFrames.upper - 1})
                            : std::nullopt;
    // The namespace is needed to reach the free function, as the member of the same name hides it.
    return varnholt::slicePath(*volume_, plane, cursor(plane), view_.obliqueYaw, view_.obliquePitch, fullSlices);
}

void DICOMWorkspace::movePlane(DICOMPlane plane, double fraction) {
    const std::optional<DICOMSlicePath> path = slicePath(plane);
    if (!path) return;
    // The panel number is the plane's position in kAllDICOMPlanes. Without a path the active panel
    // stays as it was.
    setActivePanel(
        static_cast<int>(std::find(kAllDICOMPlanes.begin(), kAllDICOMPlanes.end(), plane) - kAllDICOMPlanes.begin()));
    moveCrosshair(path->pointAtFraction(fraction));
}

// Cancels the running field task before clearing the state, and drops the selected contour along
// with the field.
void DICOMWorkspace::closeField() {
    fieldTask_.cancel();
    fieldTask_ = {};
    apply(closedField(field_));
    if (fieldVolume_) setFieldVolume(std::nullopt);
    setSelectedFinding(std::nullopt);
}

}  // namespace varnholt
