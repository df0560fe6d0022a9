#pragma once
// Trilinear samples of a volume on a regular grid of pixels laid across its voxel grid:
// the sampling of every reslice, for any plane whose pixels step by fixed amounts in voxel
// coordinates. Each kind of plane (along the rows of voxels, at one column of voxels, any
// other) is read the way that suits its voxels in the caches.
#include <stop_token>

#include "dicom/dicom_vector.h"
#include "volume/reslice_at_one_column.h"

namespace varnholt {

struct DICOMVolume;

/// Pixel (x, y), x in 0 … width − 1 and y in 0 … height − 1, lies at the continuous voxel
/// coordinates (start + perRow·y) + perColumn·x, evaluated axis by axis in that order.
struct VoxelPlaneGrid {
    DICOMVector start;
    DICOMVector perColumn;
    DICOMVector perRow;
    int width = 0;
    int height = 0;
};

/// Writes the width × height samples of the grid to out, row y at out + y × width: bit for
/// bit trilinearSample at each pixel's coordinates, NaN where the pixel lies outside the
/// voxel grid (beyond 1e-7 voxel) or its value is not finite. The work runs in units of
/// rows through `run`, each unit telling `written` (when set) of its rows; throws Cancelled
/// once stop is requested (checked before every unit).
void sampleVoxelPlane(const DICOMVolume& volume, const VoxelPlaneGrid& grid, float* out, std::stop_token stop,
                      const ResliceUnits& run, const ResliceRowsWritten& written = {});

}  // namespace varnholt
