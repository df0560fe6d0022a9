#pragma once
// Where a NIfTI-1 label file puts its voxels in patient space, and how its voxels map
// one to one onto the voxels of a series volume. Used by the label file reader only.
#include <array>
#include <cstdint>

#include "dicom/dicom_vector.h"

namespace varnholt {

class NiftiHeader;
struct DICOMVolume;

/// The placement of the file's voxels, in the series' patient coordinates (the file's
/// right-anterior-superior x and y negated).
struct LabelNIfTIGrid {
    std::array<DICOMVector, 3> axes;  // displacement of one index step along each file axis
    DICOMVector origin;               // position of voxel (0, 0, 0)

    /// Both grids put each corner of the file's voxel box (dims) within 0.001 mm and
    /// within 0.001 voxel of the volume of each other.
    bool agrees(const LabelNIfTIGrid& other, const std::array<int, 3>& dims, const DICOMVolume& volume) const;
};

/// File voxel (i, j, k) is volume voxel base + i × strides[0] + j × strides[1] + k × strides[2].
struct LabelVoxelMapping {
    int64_t base = 0;
    std::array<int64_t, 3> strides{};
};

/// The mapping from the file's sform (checked against its qform when both are given) or
/// its qform. Throws DICOMError with the reason. The header's sizes are the volume's.
LabelVoxelMapping labelGridMapping(const NiftiHeader& header, const DICOMVolume& volume);

}  // namespace varnholt
