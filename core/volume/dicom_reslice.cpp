/*
 * Resamples a voxel volume on a tilted plane into a one-component float image. The projected
 * volume box fixes one square pixel step and the grid size, and the crosshair then slides that
 * grid along the plane normal. The grid is converted once to an affine map in voxel space, so a
 * pixel position needs only vector arithmetic. Plain slices go to sampleVoxelPlane, while slab
 * projections combine several samples per pixel through slabValue. Both paths fill the same buffer
 * and use the same row runner, and the image takes the buffer over at the end.
 */
#include "volume/dicom_reslice.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "dicom/dicom_error.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"
#include "volume/dicom_plane_axes.h"
#include "volume/dicom_volume.h"
#include "volume/trilinear_sample.h"
#include "volume/voxel_plane_sample.h"

namespace varnholt {

namespace {

constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();
constexpr int kMaximumSlabHalf = 64;

/// Number of pixels along one side: the extent in steps plus one, within 1 … resolution.
int pixelsAcross(double extent, double step, int resolution) {
    // The added one counts both end pixels: an extent of 100 at step 0.5 gives 201.
    const double pixels = std::ceil(extent / step) + 1;
    if (!(pixels >= 1)) return 1;
    // On the longer side, rounding in extent / step can push ceil one too high, which this cap
    // absorbs. Comparing as double first keeps an oversized value away from the int cast.
    return pixels >= resolution ? resolution : static_cast<int>(pixels);
}

/// Half the number of slab offsets: ⌈thickness / sliceStep⌉ within 1 … 64.
int slabHalf(double thickness, double sliceStep) {
    // Below the cap, neighbouring samples end up at most half a slice step apart, because the
    // thickness is divided into 2 × half intervals.
    const double half = std::ceil(thickness / sliceStep);
    if (!(half >= 1)) return 1;
    return half >= kMaximumSlabHalf ? kMaximumSlabHalf : static_cast<int>(half);
}

/// Voxel displacements of the 2S + 1 slab samples, −thickness/2 … +thickness/2 along the normal.
std::vector<DICOMVector> slabOffsets(const DICOMVolume& volume, DICOMVector normal, double thickness) {
    const int half = slabHalf(thickness, volume.sliceStep());
    std::vector<DICOMVector> offsets;
    offsets.reserve(static_cast<size_t>(2 * half + 1));
    for (int m = 0; m <= 2 * half; ++m) {
        // For thickness 5 and half 5, t runs from -2.5 through 0 to 2.5 in steps of 0.5; the
        // middle sample lies on the plane itself.
        const double t = thickness * (m - half) / half * 0.5;
        offsets.push_back(volume.voxelDisplacement(normal * t));
    }
    return offsets;
}

/// Maximum, minimum or double-precision mean of the valid samples; NaN when none is valid.
float slabValue(const VoxelGrid& grid, DICOMProjection projection, DICOMVector position,
                const std::vector<DICOMVector>& offsets) {
    int count = 0;
    float extreme = 0;
    double sum = 0;
    for (const DICOMVector& offset : offsets) {
        const float value = trilinearSample(grid, position + offset);
        if (std::isnan(value)) continue;
        // The first valid sample replaces the initial 0, which would otherwise win a minimum over
        // positive values.
        if (count == 0)
            extreme = value;
        else if (projection == DICOMProjection::mip)
            extreme = std::max(extreme, value);
        else if (projection == DICOMProjection::minip)
            extreme = std::min(extreme, value);
        sum += value;
        ++count;
    }
    if (count == 0) return kMissing;
    if (projection == DICOMProjection::average) return static_cast<float>(sum / count);
    return extreme;
}

}  // namespace

DICOMReslice reslice(const DICOMVolume& volume, DICOMPlane plane, DICOMVector crosshair, DICOMProjection projection,
                     double thickness, double yaw, double pitch, int resolution, std::stop_token stop,
                     const DICOMRowRunner& rows) {
    // At least two pixels are needed because the step divides by resolution - 1. The thickness is
    // checked even for a plain slice, which does not use it.
    if (resolution < 2 || resolution > 4096 || !crosshair.isFinite() || !std::isfinite(thickness) || !(thickness > 0))
        throw DICOMError("Проверьте размер реконструкции, координаты, угол и толщину слоя");
    const std::optional<DICOMPlaneAxes> axes = tiltedAxes(plane, yaw, pitch);
    if (!axes) throw DICOMError("Некорректная ориентация реконструкции");
    const DICOMVector u = axes->u, v = axes->v, normal = axes->normal.unit();

    // The plane covers the projection of the whole volume box, centred on its centre.
    const DICOMVector center = volume.center();
    // These hold half extents, the farthest corner on either side of the centre, until they are
    // doubled below.
    double extentU = 0, extentV = 0;
    for (const DICOMVector& corner : volume.corners) {
        extentU = std::max(extentU, std::abs(u.dot(corner - center)));
        extentV = std::max(extentV, std::abs(v.dot(corner - center)));
    }
    extentU *= 2;
    extentV *= 2;
    // The longer side sets the step: extents 200 and 120 at resolution 201 give step 1 and 201 ×
    // 121 pixels. The 0.01 floor keeps the step above zero.
    const double step = std::max({extentU, extentV, 0.01}) / (resolution - 1);
    const int width = pixelsAcross(extentU, step, resolution);
    const int height = pixelsAcross(extentV, step, resolution);

    // Only the crosshair's component along the normal counts, so moving it within the plane leaves
    // the image unchanged.
    const double along = normal.dot(crosshair - center);
    // Steps back half the pixel grid, not half the extent, because the pixel counts were rounded
    // up; the grid stays centred.
    const DICOMVector origin =
        center + normal * along - u * (step * (width - 1) * 0.5) - v * (step * (height - 1) * 0.5);
    // Finite arguments can still overflow in the arithmetic above.
    if (!origin.isFinite()) throw DICOMError("Координаты среза вне числового диапазона");

    const std::vector<DICOMVector> offsets =
        projection == DICOMProjection::slice ? std::vector<DICOMVector>{} : slabOffsets(volume, normal, thickness);

    // Voxel position of a pixel: an affine function of its indices.
    const DICOMVector start = volume.voxel(origin);
    const DICOMVector perColumn = volume.voxelDisplacement(u * step);
    const DICOMVector perRow = volume.voxelDisplacement(v * step);

    // Every row writes each of its pixels, NaN included: the zeros (a plain clear of the
    // memory) are all overwritten.
    auto values = std::make_shared<std::vector<float>>(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Moving the shared pointer into the image later does not move the floats, so this address
    // stays valid.
    float* const out = values->data();
    // An empty runner selects parallelRows. Either one must return only after its last row, since
    // the bodies refer to locals of this call.
    const ResliceUnits runUnits = [&](int count, const std::function<void(int)>& body) {
        if (rows)
            rows(count, stop, body);
        else
            parallelRows(count, stop, body);
    };
    if (projection == DICOMProjection::slice) {
        sampleVoxelPlane(volume, VoxelPlaneGrid{start, perColumn, perRow, width, height}, out, stop, runUnits);
    } else {
        // A slab combines its samples across the thickness pixel by pixel.
        const VoxelGrid grid{volume.values->data(), volume.dimensions[0], volume.dimensions[1], volume.dimensions[2]};
        // Rows may run concurrently: each writes only its own line and reads shared data that no
        // longer changes.
        runUnits(height, [&](int y) {
            throwIfStopped(stop);
            float* const line = out + static_cast<size_t>(y) * static_cast<size_t>(width);
            // Positions are multiplied out from the indices, not accumulated, so rows do not
            // depend on one another and rounding does not build up.
            const DICOMVector rowStart = start + perRow * y;
            for (int x = 0; x < width; ++x) line[x] = slabValue(grid, projection, rowStart + perColumn * x, offsets);
        });
    }

    DICOMImage image;
    image.width = width;
    image.height = height;
    image.components = 1;
    image.values = std::move(values);
    image.columnSpacing = step;
    image.rowSpacing = step;
    image.calibrated = true;
    image.defaultWindow = volume.defaultWindow;
    image.monochrome1 = volume.monochrome1;
    image.units = volume.units;
    image.colorMaximum = 255;
    // The frame travels with the image so that point() and pixel() can convert between pixels and
    // patient space.
    return DICOMReslice{std::move(image), origin, u, v, step};
}

}  // namespace varnholt
