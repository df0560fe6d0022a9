#pragma once
// The resampling grid of a field surface: along each volume axis, evenly spaced
// positions covering the part of the volume inside the sphere (and, for a single label,
// inside its box), with at most cells + 1 positions per axis. Grid point (i, j, k) lies at
// center + start + i·dx + j·dy + k·dz; its value is the trilinear blend of the voxels
// named by the ticks, each blend computed in double and rounded to float.
#include <cstddef>
#include <optional>
#include <vector>

#include "dicom/dicom_vector.h"
#include "reconstruction/field_surface/field_source.h"
#include "volume/dicom_volume.h"

namespace varnholt {

/// The sample positions of one grid axis, in continuous voxel indices of that axis.
struct FieldAxis {
    struct Tick {
        std::ptrdiff_t index = 0;  // voxel offset of the lower neighbour (times the axis stride)
        std::ptrdiff_t next = 0;   // the same for the upper neighbour (= index at the last voxel)
        double weight = 0;         // in [0, 1), toward next

        friend bool operator==(const Tick&, const Tick&) = default;
    };

    double start = 0;
    double step = 0;
    std::vector<Tick> ticks;

    int count() const { return static_cast<int>(ticks.size()); }
};

struct FieldGrid {
    FieldAxis x, y, z;       // along the volume's columns, rows and slices
    DICOMVector start;       // patient position of point (0, 0, 0) minus center
    DICOMVector dx, dy, dz;  // patient displacement of one grid step along each axis
    DICOMVector center;      // the sphere centre
    double radiusSquared = 0;
    bool reflected = false;  // the volume's index axes form a left-handed frame

    /// Nothing when the centre's voxel index is not finite or some axis keeps no index
    /// range inside the volume, the sphere and the bounds.
    static std::optional<FieldGrid> make(const DICOMVolume& volume, const DICOMVector& center, double radius, int cells,
                                         const std::optional<std::vector<FieldRange>>& bounds);
};

}  // namespace varnholt
