#pragma once
// A lesion lofted from the doctor's contours on a gap-free run of neighbouring source
// slices of one series: an open tube (no caps) whose bands join each pair of neighbouring
// contours by the least-cost correspondence of their shapes, with its centre, extent and
// radius. Made once, off the UI thread, from immutable inputs.
#include <stop_token>
#include <string>
#include <vector>

#include "dicom/dicom_vector.h"
#include "reconstruction/mri_field_mesh.h"
#include "reconstruction/mri_finding.h"
#include "volume/dicom_volume.h"

namespace varnholt {

struct MRIContourStack {
    std::vector<MRIFinding> contours;  // by slice, the volume's lowest slice index first
    MRIFieldMesh mesh;    // every contour vertex, contour after contour; outward unit normals; the bands' triangles
    DICOMVector center;   // mean of the contours' centres
    double spanMM = 0;    // slice distance × (contours − 1)
    double maxGapMM = 0;  // slice distance: neighbouring contours are always one slice apart
    double radiusMM = 0;  // largest distance from center to a vertex, in double and in single precision

    /// Lofts the findings (in any order) of the series `seriesID` through `volume`. Throws
    /// DICOMError with the sentence of the first failed check, or Cancelled when `stop` is
    /// requested (checked before every band).
    static MRIContourStack build(const DICOMVolume& volume, const std::string& seriesID,
                                 const std::vector<MRIFinding>& contours, std::stop_token stop = {});

    friend bool operator==(const MRIContourStack&, const MRIContourStack&) = default;
};

}  // namespace varnholt
