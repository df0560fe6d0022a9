#pragma once
// The frames of one series that share a patient frame of reference and a plane
// orientation, ordered by position along their common normal, so that another series'
// frame or a point picked on it can find its matching slice. Metadata only.
#include <optional>
#include <vector>

#include "dicom/dicom_frame.h"
#include "dicom/dicom_vector.h"
#include "volume/dicom_slice_coordinates.h"
#include "volume/dicom_slice_field.h"

namespace varnholt {

struct DICOMSliceIndex {
    using Coordinates = DICOMSliceCoordinates;
    using Field = DICOMSliceField;

    struct Entry {
        double position = 0;  // mm from origin along normal
        int index = 0;        // the frame's place in the array the index was built from
        Field field;
    };

    Coordinates coordinates;
    DICOMVector origin;          // centre of the first frame's rectangle
    DICOMVector normal;          // the first frame's unit plane normal
    std::vector<Entry> entries;  // ascending by position

    /// Nothing when the frames are empty, mix frames of reference, patients, studies,
    /// series, echoes or temporal positions, lack plane geometry, are not parallel, or
    /// two of them lie within 0.001 mm of one another along the normal.
    static std::optional<DICOMSliceIndex> fromFrames(const std::vector<DICOMFrame>& frames);

    /// Both frames have equal, valid coordinates and a valid rectangle.
    static bool sharesCoordinates(const DICOMFrame& a, const DICOMFrame& b);

    /// The index of the slice in the plane of a parallel frame of another series whose
    /// rectangle overlaps that frame's.
    std::optional<int> nearest(const DICOMFrame& frame) const;
    /// The index of the slice that contains a point picked on a frame that is not
    /// parallel to the slices (the point lying within both rectangles).
    std::optional<int> nearest(DICOMVector point, const DICOMFrame& frame) const;
    /// The entry nearest to the point along the normal (ties to the lower position);
    /// nothing beyond the outer slices by more than 0.001 mm.
    std::optional<Entry> closest(DICOMVector point) const;
};

}  // namespace varnholt
