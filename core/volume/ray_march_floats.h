#pragma once
// The interactive frames of the ray-cast (RenderSampling::interactive): the rays of
// ray_march.h with the same sample positions, the same bricks of empty space passed
// over and the same front-to-back compositing, but each ray's samples taken eight at a
// time in the lanes of a 256-bit vector, in single precision, on processors with AVX2
// and FMA. The voxels are blended in floats, each blend one fused multiply-add, and a
// step's opacity comes from ray_step_opacity.h, so a pixel differs from the still
// frame's by rounding: within kInteractiveFrameTolerance of 255 on the test volumes
// (tests/core/volume/render_reference_test.cpp), whose largest difference is 0.0025.
// A sample that float rounding moves onto a lattice point (or off one) beside a missing
// voxel may differ by more. Where every voxel is finite and moderate (VolumeBricks::
// moderate) there is no missing voxel: the blends take no snap to the lattice points and
// the slopes check no voxel for being finite.
#include <optional>
#include <stop_token>

#include "dicom/dicom_window.h"
#include "volume/dicom_volume.h"
#include "volume/ray_march.h"

namespace varnholt {

/// One axis of the voxel grid for the lanes: as ray_sampler.h's GridAxis.
struct RayFloatAxis {
    int size = 0;
    int stride = 0;
    int up = 0;  // from the lower to the upper lattice point of a cell: stride, or 0 on a one-voxel axis
    float last = 0;
    int lastLower = 0;
};

/// What an interactive frame's samples share, in single precision.
struct RayFloatGrid {
    const float* data = nullptr;
    RayFloatAxis x, y, z;
    float inverse[3][3] = {};  // rows inverseX, inverseY, inverseZ of the volume
    // The window as `value × scale + offset`, clamped to 0 … 1; or, for a window no wider
    // than 1, 1 above `offset` and 0 at or below it.
    bool step = false;
    float scale = 0, offset = 0;
    float threshold = 0;
    float opacity = 0;
    float lightFloorSquared = 0;
    bool smoothSlices = false;
    bool moderate = false;  // VolumeBricks::moderate of the volume
};

/// What a frame's samples may meet: any voxels, or only finite ones of moderate magnitude.
enum class VoxelRange { any, moderate };

/// The grid of an interactive frame of this march; nothing where the frame is drawn as
/// the still frame: without AVX2 or FMA, under a sigmoid window, or with more voxels than 32-bit
/// lane indices reach.
std::optional<RayFloatGrid> rayFloatGrid(const RayMarch& march, const DICOMWindow& window);

/// The pixels of image row i of an interactive frame, as castRayRow writes them.
void castRayRowInFloats(const RayMarch& march, const RayFloatGrid& grid, int i, float* out,
                        const std::stop_token& stop);

}  // namespace varnholt
