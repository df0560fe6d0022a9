// Synchronisation, the MPR crosshair and the atlas landmarks: one crosshair places the
// three MPR planes (or, unsynchronised, each plane its own cursor); in the compare mode
// the active pane drives the other linked panes to the slice at its reference point; the
// landmarks marked on the MPR crosshair are kept per series.
#include <cmath>

#include "workspace/dicom_workspace.h"

namespace varnholt {

DICOMVector DICOMWorkspace::cursor(DICOMPlane plane) const { return planeCursor(view_, layout_.synchronize, plane); }

// Ignored without a volume, whose bounds are needed to clamp the point before withinCoverage() is
// applied to it.
void DICOMWorkspace::moveCrosshair(DICOMVector point) {
    if (!volume_) return;
    point = withinCoverage(clampedInto(point, volume_->minimum, volume_->maximum));
    // Only an unsynchronised MPR layout moves the active plane's cursor on its own.
    const bool separate = layout_.mode == DICOMViewMode::mpr && !layout_.synchronize;
    apply(withCursor(view_, separate, planeOfPanel(layout_.activePanel), point));
    render();
}

void DICOMWorkspace::enableSync(bool on) {
    const bool mpr = layout_.mode == DICOMViewMode::mpr;
    // The view is converted while layout_.synchronize still holds the old value, so this has to
    // precede setSynchronize().
    if (mpr) apply(withSyncSwitched(view_, layout_.synchronize, on, planeOfPanel(layout_.activePanel)));
    setSynchronize(on);
    // Switching on links every pane again and unparks it, since syncOther() skips unlinked and
    // parked ones. Switching off leaves both flags as they are.
    if (on) {
        for (const DICOMPaneRef& each : panes_) {
            each->setParked(false);
            each->setLinked(true);
        }
    }
    if (mpr) render();
    // Needed when switching off too: it clears the marks and the count left by the previous
    // synchronisation.
    syncOther();
}

// The count and all marks are cleared first, so each early return leaves nothing shown as
// synchronised.
void DICOMWorkspace::syncOther() {
    setLinkedCount(0);
    for (const DICOMPaneRef& each : panes_) each->setSynchronized(false);

    const DICOMPaneRef source = pane(layout_.activePanel);
    if (layout_.mode != DICOMViewMode::compare || !layout_.synchronize || !source || !source->linked() ||
        source->parked() || !source->alignment())
        return;
    const std::optional<DICOMFrame> frame = source->frame();
    if (!frame) return;
    const std::optional<DICOMGeometry> geometry = frame->geometry();
    if (!geometry) return;

    // Pixels are counted from 0, so the middle of 512 columns is (512 - 1) * 0.5 = 255.5.
    const DICOMVector center =
        geometry->point((frame->document->columns() - 1) * 0.5, (frame->document->rows() - 1) * 0.5);
    // The stored point goes in and the result is stored back, so each synchronisation continues
    // from the reference of the one before.
    const DICOMVector reference = followedReference(view_.referencePoint, center, geometry->normal());
    setReferencePoint(reference);

    int linked = 0;
    const std::vector<DICOMPaneRef> panes = panes_;  // loads below must not see a changed list
    for (const DICOMPaneRef& other : panes) {
        if (!other || other == source || !other->linked() || other->parked() || !other->alignment()) continue;
        // The source frame itself is matched first; the reference point is tried only when that
        // finds no slice.
        std::optional<int> index = other->alignment()->nearest(*frame);
        if (!index) index = other->alignment()->nearest(reference, *frame);
        // A pane without a match, or with one outside its frameRange(), keeps its slice and stays
        // unmarked.
        if (!index || !frameRange(*other).contains(*index)) continue;
        // Loading is skipped for a pane already on the right slice, but it still counts as linked.
        if (*index != other->index()) {
            other->setIndex(*index);
            load(other);
        }
        other->setSynchronized(true);
        // The source is marked only once some other pane follows it, and it is not counted: two
        // followers give 2.
        source->setSynchronized(true);
        ++linked;
    }
    setLinkedCount(linked);
}

// False when either pane or its current frame is missing.
bool DICOMWorkspace::sharesCoordinates(int index) const {
    const DICOMPaneRef active = pane(layout_.activePanel);
    const DICOMPaneRef other = pane(index);
    if (!active || !other) return false;
    const std::optional<DICOMFrame> a = active->frame(), b = other->frame();
    return a && b && DICOMSliceIndex::sharesCoordinates(*a, *b);
}

// Returns a copy, empty when the active pane has no series or nothing is marked on it.
DICOMWorkspace::LandmarkMap DICOMWorkspace::landmarks() const {
    const DICOMPaneRef active = pane(layout_.activePanel);
    if (!active || !active->seriesID()) return {};
    const auto found = review_.seriesLandmarks.find(*active->seriesID());
    return found == review_.seriesLandmarks.end() ? LandmarkMap{} : found->second;
}

void DICOMWorkspace::markLandmark(AtlasLandmark landmark) {
    const DICOMPaneRef active = pane(layout_.activePanel);
    const DICOMPlane plane = planeOfPanel(layout_.activePanel);
    const DICOMVector point = cursor(plane);
    // Later lines rely on this test: sample() is called only when it holds, so volume_ is present
    // there, and a sample in turn implies a pane with a series.
    const bool ready = layout_.mode == DICOMViewMode::mpr && view_.projection == DICOMProjection::slice &&
                       !volumeState_.rendering && !field_.showField && active && active->seriesID() && volume_ &&
                       reslices_.count(plane) > 0;
    const std::optional<float> sample = ready ? volume_->sample(point) : std::nullopt;
    // Refused conditions, a point without a sample and a non-finite sample all end in the same
    // message, with the review left unchanged.
    if (!sample || !std::isfinite(*sample)) {
        setError(QStringLiteral("Выберите точку с данными на одиночном срезе MPR."));
        return;
    }
    apply(withLandmark(review_, *active->seriesID(), landmark, point));
}

void DICOMWorkspace::forgetLandmark(AtlasLandmark landmark) {
    const DICOMPaneRef active = pane(layout_.activePanel);
    if (!active || !active->seriesID()) return;
    apply(withoutLandmark(review_, *active->seriesID(), landmark));
}

}  // namespace varnholt
