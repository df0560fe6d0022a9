#pragma once
// One complete render request of the 3D field. Every one of its seventeen fields takes
// part in equality, exactly and without tolerance: the stage keys its render on it and
// shows a result only while its request still equals the one rendered, and the field
// source keeps its cache only while the fields that shape a surface are unchanged.
#include <cstdint>
#include <optional>
#include <set>

#include "dicom/dicom_vector.h"
#include "field/field_color.h"
#include "field/field_layer.h"
#include "field/field_mode.h"
#include "field/field_pose.h"
#include "field/field_vector.h"
#include "reconstruction/mri_atlas_registration.h"
#include "reconstruction/mri_finding.h"
#include "support/uuid_value.h"
#include "volume/dicom_plane.h"

namespace varnholt {

struct FieldSettings {
    /// A label mask the doctor installed (a fresh id each time); nothing while the
    /// teaching mask, or no mask, is in use.
    std::optional<UUID> maskRevision;
    /// The mask label under review, drawn in orange while no installed mask is in use.
    std::optional<std::uint8_t> reviewDisc;
    /// Mask labels as voxel-face surfaces rather than smoothed surfaces.
    bool nativeMask = true;
    DICOMVector center;   ///< patient mm; the origin of field space
    double radius = 54;   ///< mm of the sphere surfaces are built in; half the section width
    double level = 0;     ///< intensity of the iso-surface
    int resolution = 52;  ///< grid cells across the field diameter
    std::set<FieldLayer> visible = FieldLayer::anatomicSet();
    FieldMode scope = FieldMode::atlas;
    FieldPose pose;
    std::optional<MRIAtlasRegistration> registration;
    /// The doctor's contour the field is focused on.
    std::optional<MRIFinding> finding;
    /// The section follows the finding's plane instead of `plane`.
    bool findingSection = false;
    DICOMPlane plane = DICOMPlane::coronal;
    double depth = 0;    ///< mm of the section plane from the centre along its normal
    bool slice = false;  ///< the render result carries the grey section image
    bool cut = false;    ///< every surface is clipped at the section plane

    /// The colour a layer's material gets: orange for the reviewed disc and the tint of
    /// every other layer while no installed mask is in use; with one, every mask label the
    /// hue ((label × 137) mod 360) / 360 at saturation 0.63 and brightness 0.95.
    FieldColor color(const FieldLayer& layer) const;
    /// Columns (u, v, n) of the section plane in field space: the finding's basis while
    /// `findingSection` is set and there is a finding, else the plane's own.
    FieldMatrix basis() const;

    friend bool operator==(const FieldSettings&, const FieldSettings&) = default;
};

/// Columns (u, v, n) of a contour's plane in field space about the contour's centre: n
/// the unit normal of the polygon turned so that its largest component is positive, u a
/// unit in-plane axis, v = n × u.
FieldMatrix fieldBasis(const MRIFinding& finding);

}  // namespace varnholt
