#pragma once
// The rules by which the field stage's operations change its state, as transitions of one
// FieldStageEdit: the three modes, the focus on a point, a contour stack, a finding or a
// mask label, the atlas placed by the landmarks, the toolbar's mode and action choice and
// the section column's radius, plane and "whole volume", and which of the review and the
// layer list the right column shows. Each rule writes only into the edit it is
// given; the stage stores the edit in one step. `study` is always the stage's
// studySelection(), taken before the rule runs.
#include <cstdint>
#include <set>

#include "atlas/atlas_comparison.h"
#include "dicom/dicom_vector.h"
#include "field/field_layer.h"
#include "field/field_mode.h"
#include "field/field_stage_state.h"
#include "field/field_vector.h"
#include "reconstruction/mri_contour_stack.h"
#include "reconstruction/mri_finding.h"
#include "reconstruction/mri_segmentation.h"
#include "volume/dicom_plane.h"

namespace varnholt {

/// The radius of the opening focus and of a focus on a point; the lower-disc view's.
inline constexpr double kFieldFocusRadius = 54;
inline constexpr double kFieldLowerFocusRadius = 42;
/// The smallest radius the section column's slider offers, and the least top of its range.
inline constexpr double kFieldMinimumRadius = 15;
inline constexpr double kFieldRadiusSliderTop = 95;
/// The bound of the probe offset and the cut depth in the atlas scope.
inline constexpr double kFieldAtlasRangeRadius = 130;
/// The radius the atlas is shown at in atlas display, mm.
inline constexpr double kFieldAtlasDisplayRadius = 125;
/// The largest radius a focus on a contour, a stack or a mask label sets.
inline constexpr double kFieldMaximumFocusRadius = 2000;
/// The smallest radius a focus on a mask label sets.
inline constexpr double kFieldMinimumLabelRadius = 20;

/// 130 in the atlas scope, else the radius.
double fieldRangeRadius(const FieldSettings& settings);

/// The view facing a section of this basis, turned by `tilt` radians about the field y
/// axis: R_y(tilt) · q⁻¹, q the rotation of the basis.
FieldQuaternion facingSection(const FieldMatrix& basis, float tilt = 0);

/// The mode with a neutral view: no review disc, registration or finding, the identity
/// pose, the mode's layers (the ten atlas parts, else `study`), the rotate action, the
/// cursor at the centre, no cut or section at depth 0, the atlas group open outside the
/// study mode, the atlas view at zoom 1. Centre, radius, level, grid, plane and the mask
/// fields stay.
void switchMode(FieldStageEdit& edit, FieldMode mode, const std::set<FieldLayer>& study);
/// The overlay mode with the atlas placed by the registration, the finding and the
/// non-atlas layers kept (or `study` when there were none), a radius of at least 90 and
/// the right column open.
void applyComparison(FieldStageEdit& edit, const AtlasComparison& comparison, const std::set<FieldLayer>& study);
/// The study mode around the stack: its surface and contours, 1.4 × its radius within
/// 18…2000 mm, the right column open, turned along the first contour's plane.
void focusStack(FieldStageEdit& edit, const MRIContourStack& stack, const std::set<FieldLayer>& study);
/// The study mode cut at the finding's plane: 1.6 × its farthest point within 24…2000 mm
/// (24 without points), no layers, section and cut on, the right column open; a contour
/// reaching beyond 2000 mm leaves the registration warning.
void focusFinding(FieldStageEdit& edit, const MRIFinding& finding, const std::set<FieldLayer>& study);
/// The study mode centred on a point at 54 mm; `lower` gives the lower-disc view (42 mm,
/// zoom 1.08, vertebra 1 and discs 1 and 2, turned 0.68 rad).
void focus(FieldStageEdit& edit, const DICOMVector& point, bool lower, const std::set<FieldLayer>& study);
/// The study mode on one label of a mask: only that label, centred on it, 1.1 × its
/// radius within 20 … 2000 mm. False, with the edit untouched, when the mask's statistics
/// hold no such label.
bool focusLabel(FieldStageEdit& edit, const MRISegmentation& mask, std::uint8_t label,
                const std::set<FieldLayer>& study);
/// The sagittal section, shown and cut, seen from 0.37 rad off its normal.
void sectionDefault(FieldStageEdit& edit);

/// The toolbar's mode button. `comparison` is the stage's landmark pairing.
void chooseMode(FieldStageEdit& edit, FieldMode mode, const std::optional<AtlasComparison>& comparison,
                const std::set<FieldLayer>& study);
/// The toolbar's action button; the cut also shows the section (outside the atlas
/// scope), cuts, opens the left column and faces the section.
void chooseAction(FieldStageEdit& edit, FieldAction action);
/// The section column's radius within 15 … max(radius, 95); on a change the depth and
/// every cursor component are pulled within ±the new radius.
void setRadius(FieldStageEdit& edit, double radius);
/// The plane picker; on a change the section follows the plane again at depth 0, the
/// MRI section is shown (the cut in the atlas scope) and a cut action faces it.
void setPlane(FieldStageEdit& edit, DICOMPlane plane);
/// "Весь объём": no cut and no section; the cut action becomes rotation.
void wholeVolume(FieldStageEdit& edit);

/// The review column opened: the right column on the review, the left column closed.
void openReviewColumn(FieldStageEdit& edit);
/// The review column closed, the right column with it.
void closeReviewColumn(FieldStageEdit& edit);
/// "Слои": the layer list in the right column, toggled; from the review the column stays
/// and shows the layer list instead.
void toggleLayerList(FieldStageEdit& edit);
/// The importer over the layer list: the right column on the layers.
void showImporterColumn(FieldStageEdit& edit);

}  // namespace varnholt
