#pragma once
// One contour of a lofted stack, placed on its source slice: its vertices in the plane
// frame (u, v) shared by every slice of the stack, its shape free of position and size,
// and its turning direction. Two neighbouring rings are joined by a band of triangles.
#include <cstdint>
#include <vector>

#include "dicom/dicom_vector.h"
#include "reconstruction/mri_finding.h"
#include "reconstruction/plane_point.h"
#include "volume/dicom_volume.h"

namespace varnholt {

struct StackRing {
    MRIFinding finding;
    int frame = 0;                     // 0-based slice index of the volume
    std::vector<PlanePoint> points;    // (u·(p − origin), v·(p − origin)), mm
    std::vector<PlanePoint> centered;  // (u·(p − centre), v·(p − centre)) / sqrt(area)
    bool forward = true;               // the drawing runs counter-clockwise in (u, v)

    /// Places a finding on the source slice of its first vertex. Throws DICOMError when a
    /// vertex lies outside the voxel grid, off that slice (more than 1e-7 voxel), or where
    /// the volume has no data.
    static StackRing make(const MRIFinding& finding, const DICOMVolume& volume, DICOMVector u, DICOMVector v);

    /// Appends the band of triangles between this ring (the lower one, whose first vertex
    /// has index `offset` in the mesh) and `upper` (whose vertices follow this ring's) to
    /// `faces`. The band is the least-cost correspondence of the two shapes, both walked
    /// counter-clockwise. Throws DICOMError when the rings do not overlap in projection or
    /// the band would fold or cut through itself.
    void bridge(const StackRing& upper, std::size_t offset, std::vector<uint32_t>& faces) const;
    /// True when the two contours' triangulations overlap with positive area in projection.
    bool overlaps(const StackRing& other) const;
    /// The walk round the ring from vertex `from` back to it (m + 1 indices), counter-clockwise.
    std::vector<int> order(int from) const;

    friend bool operator==(const StackRing&, const StackRing&) = default;
};

}  // namespace varnholt
