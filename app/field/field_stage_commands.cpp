// The stage's operations: each lets a rule of field_stage_modes or field_stage_gestures
// edit one copy of the current groups and stores the result in one step. The study
// selection a rule needs is read from the stored state, before the rule changes it.
#include "field/field_stage.h"
#include "field/field_stage_gestures.h"
#include "field/field_stage_modes.h"

namespace varnholt {

using Edit = FieldStageEdit;

void FieldStage::switchMode(FieldMode mode) {
    // The namespace prefix is needed here and in the commands below: inside the class the plain
    // name would find the member function, not the free rule.
    change([&](Edit& next) { varnholt::switchMode(next, mode, studySelection()); });
}

void FieldStage::applyComparison(const AtlasComparison& comparison) {
    change([&](Edit& next) { varnholt::applyComparison(next, comparison, studySelection()); });
}

void FieldStage::focusStack(const MRIContourStack& stack) {
    change([&](Edit& next) { varnholt::focusStack(next, stack, studySelection()); });
}

void FieldStage::focusFinding(const MRIFinding& finding) {
    change([&](Edit& next) { varnholt::focusFinding(next, finding, studySelection()); });
}

void FieldStage::focus(const DICOMVector& point, bool lower) {
    change([&](Edit& next) { varnholt::focus(next, point, lower, studySelection()); });
}

void FieldStage::chooseMode(FieldMode mode) {
    if (!prep_) return;  // the mode buttons wait for the preparation
    // The rule gets the stored comparison, which matters for the overlay mode alone: with one it
    // is applied, without one the mode is merely switched.
    change([&](Edit& next) { varnholt::chooseMode(next, mode, comparison_, studySelection()); });
}

void FieldStage::chooseAction(FieldAction action) {
    change([&](Edit& next) { varnholt::chooseAction(next, action); });
}

void FieldStage::toggleLeftPanel() {
    change([](Edit& next) { next.panels.leftPanel = !next.panels.leftPanel; });
}

// Resets rotation and zoom and leaves the probe, the section and the visible layers as they are.
void FieldStage::viewFromBehind() {
    change([](Edit& next) {
        next.view.rotation = FieldQuaternion::identity();
        next.view.zoom = 1;
    });
}

// Turns the view and nothing else. Unlike choosing the cut action, it neither switches the cut on
// nor opens a panel.
void FieldStage::faceSection() {
    change([](Edit& next) { next.view.rotation = facingSection(next.settings.basis()); });
}

// Restores the rotation and zoom that switchMode sets, without its reset of layers, finding and
// section.
void FieldStage::fitView() {
    change([](Edit& next) {
        next.view.rotation = kFieldAtlasView;
        next.view.zoom = 1;
    });
}

void FieldStage::setRadius(double radius) {
    change([&](Edit& next) { varnholt::setRadius(next, radius); });
}

void FieldStage::setPlane(DICOMPlane plane) {
    change([&](Edit& next) { varnholt::setPlane(next, plane); });
}

void FieldStage::centerSection() {
    // Zero is the middle of the symmetric range, from minus to plus the range radius, in which a
    // drag moves the depth.
    change([](Edit& next) { next.settings.depth = 0; });
}

void FieldStage::wholeVolume() {
    change([](Edit& next) { varnholt::wholeVolume(next); });
}

void FieldStage::setZoom(double zoom) {
    // The current zoom is passed as the fallback, so a request that is not a number changes
    // nothing.
    change([&](Edit& next) { next.view.zoom = clampedFieldZoom(zoom, next.view.zoom); });
}

// The translation is the total since the drag began, not a step. The rule subtracts the last one
// it stored, so endDrag must come before the next drag, or that drag's first step would also undo
// the whole previous translation.
void FieldStage::drag(QPointF translation, QSizeF size) {
    change([&](Edit& next) { dragTo(next, translation, size); });
}

void FieldStage::endDrag() {
    change([](Edit& next) { varnholt::endDrag(next); });
}

// The factor is relative to the start of the pinch. Without endMagnify the next pinch would still
// scale from the old starting zoom.
void FieldStage::magnify(double magnification) {
    change([&](Edit& next) { varnholt::magnify(next.view, magnification); });
}

void FieldStage::endMagnify() {
    change([](Edit& next) { varnholt::endMagnify(next.view); });
}

void FieldStage::wheel(double step) {
    change([&](Edit& next) { varnholt::wheel(next.view, step); });
}

}  // namespace varnholt
