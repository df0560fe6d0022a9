#pragma once
// The line along which the viewer moves an MPR plane: from the crosshair along the
// plane's unit normal, limited to the offsets that keep the point inside the volume.
#include <optional>

#include "dicom/dicom_vector.h"
#include "volume/dicom_plane.h"

namespace varnholt {

struct DICOMVolume;

/// A closed range of slice indices, lower … upper.
struct DICOMSliceRange {
    int lower = 0;
    int upper = 0;
};

struct DICOMSlicePath {
    /// A closed range of signed offsets in mm, lower … upper.
    struct Range {
        double lower = 0;
        double upper = 0;
    };

    DICOMVector crosshair;  // the point the plane passes through
    DICOMVector normal;     // unit normal of the tilted plane
    Range range;            // offsets t for which crosshair + t·normal stays inside

    /// Where the crosshair lies within the range, 0 … 1; 0.5 for an empty span.
    double fraction() const;
    /// crosshair + normal·t with t the offset clamped to the range; a non-finite offset counts as 0.
    DICOMVector pointAtOffset(double offset) const;
    /// The point at a fraction (clamped to 0 … 1) of the range; a non-finite fraction uses fraction().
    DICOMVector pointAtFraction(double fraction) const;
};

/// The path of the plane through the crosshair, tilted by yaw and pitch (degrees); the
/// slice axis limited to sourceSlices when given. Nothing when the angles or the crosshair
/// are not finite or the line does not stay inside the allowed box.
std::optional<DICOMSlicePath> slicePath(const DICOMVolume& volume, DICOMPlane plane, DICOMVector crosshair, double yaw,
                                        double pitch, std::optional<DICOMSliceRange> sourceSlices = std::nullopt);

}  // namespace varnholt
