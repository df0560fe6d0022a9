#pragma once
// The patient-space rectangle one frame covers: the centre between its first and last
// pixel centres, half its width along the row direction, half its height down the
// columns, and its plane normal.
#include <optional>

#include "dicom/dicom_frame.h"
#include "dicom/dicom_vector.h"

namespace varnholt {

struct DICOMSliceField {
    DICOMVector center;
    DICOMVector horizontal;  // column direction × (columnSpacing × columns / 2)
    DICOMVector vertical;    // row direction × (rowSpacing × rows / 2)
    DICOMVector normal;

    /// Nothing unless the frame is an image with plane geometry, a finite centre and
    /// a rectangle of non-zero width and height.
    static std::optional<DICOMSliceField> of(const DICOMFrame& frame);

    /// Separating-axis test in this field's plane: the two rectangles overlap on all
    /// four in-plane axes perpendicular to the edges (strictly; NaN never overlaps).
    bool overlaps(const DICOMSliceField& other) const;
    /// The point lies within the rectangle, 0.001 mm tolerance, ignoring the normal.
    bool contains(DICOMVector point) const;
};

}  // namespace varnholt
