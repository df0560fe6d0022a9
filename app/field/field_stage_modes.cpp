/*
 * Holds the rules that move an edit of the stage from one mode, focus or section to another. Most
 * focus rules first run switchMode, which clears the finding, registration, cut and view, and then
 * set what differs, so their own assignments must follow that call. Section rules set the plane or
 * finding first and then derive the rotation from the resulting basis. The functions touch nothing
 * but the edit passed in, and the caller stores it.
 */
#include "field/field_stage_modes.h"

#include <algorithm>
#include <cmath>

#include "field/field_settings.h"

namespace varnholt {

namespace {

constexpr FieldVector kYAxis{0, 1, 0};
/// The lower-disc view: 0.68 rad about the negative y axis of the scene.
constexpr FieldQuaternion kLowerDiscView{0, -0.33348709f, 0, 0.94275469f};

constexpr float kStackTilt = -0.68f;
constexpr float kFindingTilt = -0.38f;
constexpr float kSectionDefaultTilt = -0.37f;

constexpr double kStackRadiusFactor = 1.4;
constexpr double kStackMinimumRadius = 18;
constexpr double kFindingRadiusFactor = 1.6;
constexpr double kFindingMinimumRadius = 24;
constexpr double kOverlayMinimumRadius = 90;
constexpr double kLabelRadiusFactor = 1.1;

const char* const kContourBeyondRange = "Часть контура выходит за радиус области МРТ.";

/// `value` within lower…kFieldMaximumFocusRadius; a value that is not a number gives lower.
double focusRadius(double value, double lower) {
    // std::max and std::min return their first argument when a comparison is false, so a NaN would
    // otherwise come through as the radius.
    if (std::isnan(value)) return lower;
    return std::min(std::max(value, lower), kFieldMaximumFocusRadius);
}

float clampedComponent(float value, float bound) { return std::clamp(value, -bound, bound); }

}  // namespace

// The atlas has a fixed range, while the other modes use the adjustable radius. Probe and cut
// drags both take their limits from here.
double fieldRangeRadius(const FieldSettings& settings) {
    return settings.scope == FieldMode::atlas ? kFieldAtlasRangeRadius : settings.radius;
}

FieldQuaternion facingSection(const FieldMatrix& basis, float tilt) {
    // The inverse undoes the section's own orientation, so that the section faces the viewer. A
    // tilt is multiplied on the left and thus turns the already facing section about the view's y
    // axis.
    const FieldQuaternion facing = FieldQuaternion::fromBasis(basis).inverse();
    if (tilt == 0) return facing;
    return FieldQuaternion::rotation(tilt, kYAxis) * facing;
}

// The common reset behind the other rules. It leaves center, radius and plane alone, so a caller
// that needs others must set them afterwards.
void switchMode(FieldStageEdit& edit, FieldMode mode, const std::set<FieldLayer>& study) {
    FieldSettings& settings = edit.settings;
    settings.reviewDisc.reset();
    settings.registration.reset();
    settings.pose = FieldPose::identity();
    settings.finding.reset();
    settings.findingSection = false;
    settings.scope = mode;
    settings.visible = mode == FieldMode::atlas ? FieldLayer::anatomicSet() : study;
    edit.view.action = FieldAction::rotate;
    edit.view.cursor = {};
    settings.cut = false;
    settings.slice = false;
    settings.depth = 0;
    edit.panels.atlasOpen = mode != FieldMode::study;
    edit.view.rotation = kFieldAtlasView;
    edit.view.zoom = 1;
}

void applyComparison(FieldStageEdit& edit, const AtlasComparison& comparison, const std::set<FieldLayer>& study) {
    std::set<FieldLayer> kept;
    // Collected before switchMode, which replaces the visible set and drops the finding; both are
    // put back afterwards.
    for (const FieldLayer& layer : edit.settings.visible)
        if (!layer.isAtlas()) kept.insert(layer);
    std::optional<MRIFinding> finding = edit.settings.finding;

    switchMode(edit, FieldMode::overlay, study);
    FieldSettings& settings = edit.settings;
    settings.pose = FieldPose::identity();
    settings.registration = comparison.registration;
    settings.finding = std::move(finding);
    settings.visible = FieldLayer::anatomicSet();
    // If nothing but atlas layers was visible, the study selection is added instead, so the
    // overlay does not depend on the atlas layers alone.
    const std::set<FieldLayer>& own = kept.empty() ? study : kept;
    settings.visible.insert(own.begin(), own.end());
    // A larger radius is kept; one of 60 is raised to 90.
    settings.radius = std::max(settings.radius, kOverlayMinimumRadius);
    edit.panels.rightPanel = true;
}

void focusStack(FieldStageEdit& edit, const MRIContourStack& stack, const std::set<FieldLayer>& study) {
    switchMode(edit, FieldMode::study, study);
    FieldSettings& settings = edit.settings;
    settings.visible = {FieldLayer::outlines(), FieldLayer::bridge()};
    settings.center = stack.center;
    // A stack radius of 20 gives 28, while 10 gives 14 and is raised to 18.
    settings.radius = focusRadius(stack.radiusMM * kStackRadiusFactor, kStackMinimumRadius);
    edit.panels.rightPanel = true;
    // A stack always holds contours; an empty one keeps the view of the mode.
    if (!stack.contours.empty()) edit.view.rotation = facingSection(fieldBasis(stack.contours.front()), kStackTilt);
}

void focusFinding(FieldStageEdit& edit, const MRIFinding& finding, const std::set<FieldLayer>& study) {
    switchMode(edit, FieldMode::study, study);
    FieldSettings& settings = edit.settings;
    settings.center = finding.center;
    settings.finding = finding;
    settings.findingSection = true;
    double farthest = 0;
    for (const DICOMVector& point : finding.points) farthest = std::max(farthest, (point - finding.center).length());
    // A farthest point at 20 gives a radius of 32; one at 10 gives 16, raised to 24. A finding
    // without points gets 24 directly.
    settings.radius = finding.points.empty() ? kFindingMinimumRadius
                                             : focusRadius(farthest * kFindingRadiusFactor, kFindingMinimumRadius);
    settings.visible.clear();
    settings.slice = true;
    settings.cut = true;
    // Read after the finding and its flags are stored, so that basis() works on the settings that
    // will be shown.
    edit.view.rotation = facingSection(settings.basis(), kFindingTilt);
    edit.panels.rightPanel = true;
    // Compares the plain distance, not the one widened by 1.6: a contour whose margin alone is cut
    // off still fits and gives no warning.
    if (farthest > kFieldMaximumFocusRadius) edit.notices.registrationWarning = QString::fromUtf8(kContourBeyondRange);
}

void focus(FieldStageEdit& edit, const DICOMVector& point, bool lower, const std::set<FieldLayer>& study) {
    switchMode(edit, FieldMode::study, study);
    FieldSettings& settings = edit.settings;
    settings.center = point;
    settings.radius = lower ? kFieldLowerFocusRadius : kFieldFocusRadius;
    edit.view.zoom = lower ? 1.08 : 1.0;
    // The ordinary focus keeps the study layers and the rotation that switchMode has just set.
    if (!lower) return;
    // Vertebra No. 1 and discs No. 1 and No. 2 of the teaching mask, counted from below.
    settings.visible = {FieldLayer::mask(1), FieldLayer::mask(201), FieldLayer::mask(202)};
    edit.view.rotation = kLowerDiscView;
}

bool focusLabel(FieldStageEdit& edit, const MRISegmentation& mask, std::uint8_t label,
                const std::set<FieldLayer>& study) {
    const auto found = mask.stats.find(label);
    // Checked before switchMode, so a label without statistics leaves the edit untouched and the
    // caller learns it from the result.
    if (found == mask.stats.end()) return false;
    switchMode(edit, FieldMode::study, study);
    FieldSettings& settings = edit.settings;
    settings.visible = {FieldLayer::mask(label)};
    settings.center = found->second.center;
    settings.radius = focusRadius(found->second.radiusMM * kLabelRadiusFactor, kFieldMinimumLabelRadius);
    return true;
}

void sectionDefault(FieldStageEdit& edit) {
    FieldSettings& settings = edit.settings;
    // The plane has to be set before basis() is read for the rotation below.
    settings.plane = DICOMPlane::sagittal;
    settings.slice = true;
    settings.cut = true;
    edit.view.rotation = facingSection(settings.basis(), kSectionDefaultTilt);
}

void chooseMode(FieldStageEdit& edit, FieldMode mode, const std::optional<AtlasComparison>& comparison,
                const std::set<FieldLayer>& study) {
    FieldPanels& panels = edit.panels;
    // Choosing the mode already shown does nothing, except for the overlay, which falls through to
    // the end and brings up the layer list without resetting the view.
    if (mode != edit.settings.scope) {
        // A real change of mode closes the review column; a right column showing the layer list
        // stays open.
        if (panels.reviewOpen) {
            panels.reviewOpen = false;
            panels.rightPanel = false;
        }
        if (mode != FieldMode::overlay) {
            switchMode(edit, mode, study);
            return;
        }
        // With a comparison the overlay keeps the finding and the non-atlas layers; a plain switch
        // drops both.
        if (comparison)
            applyComparison(edit, *comparison, study);
        else
            switchMode(edit, FieldMode::overlay, study);
    } else if (mode != FieldMode::overlay) {
        return;
    }
    // "Вместе" always ends on the layer list.
    panels.rightPanel = true;
    panels.reviewOpen = false;
}

void chooseAction(FieldStageEdit& edit, FieldAction action) {
    edit.view.action = action;
    // Rotate and probe leave section and view as they are. The cut also needs a visible cut, the
    // left panel and a view that faces the section.
    if (action != FieldAction::cut) return;
    FieldSettings& settings = edit.settings;
    // In the atlas scope the cut works without an MRI slice, as in setPlane.
    settings.slice = settings.scope != FieldMode::atlas;
    settings.cut = true;
    edit.panels.leftPanel = true;
    edit.view.rotation = facingSection(settings.basis());
}

void setRadius(FieldStageEdit& edit, double radius) {
    FieldSettings& settings = edit.settings;
    if (!std::isfinite(radius)) return;
    // A focus can leave the radius above the slider's top. Taking the larger of the two as the
    // limit keeps such a radius from being cut down when it is sent back unchanged; once lowered,
    // it can't be raised to the old value again.
    radius = std::clamp(radius, kFieldMinimumRadius, std::max(settings.radius, kFieldRadiusSliderTop));
    if (radius == settings.radius) return;
    settings.radius = radius;
    // Depth and cursor are pulled into the smaller range: at a new radius of 30, a depth of 50
    // becomes 30. A larger radius leaves values already inside it alone.
    settings.depth = std::clamp(settings.depth, -radius, radius);
    const auto bound = static_cast<float>(radius);
    FieldVector& cursor = edit.view.cursor;
    cursor = {clampedComponent(cursor.x, bound), clampedComponent(cursor.y, bound), clampedComponent(cursor.z, bound)};
}

void setPlane(FieldStageEdit& edit, DICOMPlane plane) {
    FieldSettings& settings = edit.settings;
    // Choosing the same plane again keeps the depth and a section that follows the finding.
    if (plane == settings.plane) return;
    settings.plane = plane;
    settings.findingSection = false;
    settings.depth = 0;
    if (settings.scope != FieldMode::atlas) {
        settings.slice = true;
    } else {
        // The atlas scope has no MRI section to show; the plane shows as the cut instead.
        settings.slice = false;
        settings.cut = true;
    }
    // In the other actions the user's own rotation is kept.
    if (edit.view.action == FieldAction::cut) edit.view.rotation = facingSection(settings.basis());
}

void wholeVolume(FieldStageEdit& edit) {
    edit.settings.cut = false;
    edit.settings.slice = false;
    // With the cut switched off, a drag would go on moving a depth that is no longer shown. The
    // depth itself is kept.
    if (edit.view.action == FieldAction::cut) edit.view.action = FieldAction::rotate;
}

void openReviewColumn(FieldStageEdit& edit) {
    edit.panels.leftPanel = false;
    edit.panels.reviewOpen = true;
    edit.panels.rightPanel = true;
}

void closeReviewColumn(FieldStageEdit& edit) {
    edit.panels.reviewOpen = false;
    edit.panels.rightPanel = false;
}

void toggleLayerList(FieldStageEdit& edit) {
    // Must run before reviewOpen is cleared. When the review is open, the column stays and changes
    // to the layer list; otherwise the call opens or closes it.
    edit.panels.rightPanel = edit.panels.reviewOpen || !edit.panels.rightPanel;
    edit.panels.reviewOpen = false;
}

// Unlike toggleLayerList, this leaves the column open whatever it showed before.
void showImporterColumn(FieldStageEdit& edit) {
    edit.panels.rightPanel = true;
    edit.panels.reviewOpen = false;
}

}  // namespace varnholt
