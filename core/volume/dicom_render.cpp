/*
 * Renders a volume by casting one ray per pixel. The request is checked, a camera in voxel
 * coordinates is derived from yaw and pitch, and each row is cast into one shared float buffer
 * that becomes the image. The row casters do the marching; the sampling mode and the processor
 * decide which one runs, and all rows share one constant RayMarch. Stop requests are checked
 * before the camera is built, before each row and before the image is assembled.
 */
#include "volume/dicom_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "dicom/dicom_error.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"
#include "volume/dicom_ray_sample.h"
#include "volume/ray_march.h"
#include "volume/ray_march_avx2.h"
#include "volume/ray_march_floats.h"

namespace varnholt {

namespace {

constexpr const char* kInvalidRequest = "Проверьте размер, ориентацию, порог и окно 3D-рендеринга";
constexpr const char* kInvalidGeometry = "Координаты объёма вне числового диапазона";

double component(DICOMVector v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

void checkRequest(double yaw, double pitch, const DICOMWindow& window, double threshold, double opacity,
                  int resolution) {
    // NaN fails the range comparisons, so threshold and opacity need no isfinite test. Resolution
    // starts at 2 because camera divides by resolution - 1.
    const bool valid = resolution >= 2 && resolution <= 2048 && std::isfinite(yaw) && std::isfinite(pitch) &&
                       threshold >= 0 && threshold < 1 && opacity >= 0 && opacity <= 1 &&
                       std::isfinite(window.center) && std::isfinite(window.width) && window.width > 0;
    if (!valid) throw DICOMError(kInvalidRequest);
}

RayCamera camera(const DICOMVolume& volume, double yaw, double pitch, int resolution) {
    // The order matters: yaw turns right about z, then pitch turns up about the already turned
    // right. With both angles 0 the rays run along -y.
    const DICOMVector right = DICOMVector(1, 0, 0).rotated({0, 0, 1}, yaw);
    const DICOMVector up = DICOMVector(0, 0, 1).rotated(right, pitch);
    const DICOMVector direction = right.cross(up).unit();

    const double diagonal = (volume.maximum - volume.minimum).length();
    // The diagonal spans the image width, so the scale is the same from every angle: 300 mm at
    // resolution 301 makes a pixel 1 mm.
    const double pixel = diagonal / (resolution - 1);
    RayCamera result;
    result.perMillimetre = volume.voxelDisplacement(direction);
    result.perColumn = volume.voxelDisplacement(right * pixel);
    // Negated because row numbers grow downwards in the image.
    result.perRow = volume.voxelDisplacement(up * -1.0 * pixel);
    const double fastest = std::max(
        {std::abs(result.perMillimetre.x), std::abs(result.perMillimetre.y), std::abs(result.perMillimetre.z)});
    // The negated comparisons reject NaN as well as 0.
    if (!(diagonal > 0) || !std::isfinite(diagonal) || !result.perMillimetre.isFinite() ||
        !result.perColumn.isFinite() || !result.perRow.isFinite() || !(fastest > 0))
        throw DICOMError(kInvalidGeometry);

    const auto [columns, rows, slices] = volume.dimensions;
    result.centre = {(columns - 1) / 2.0, (rows - 1) / 2.0, (slices - 1) / 2.0};
    result.resolution = resolution;
    // Half a pixel index for even sizes: 1.5 at resolution 4, 1 at resolution 3.
    result.imageCentre = (resolution - 1) / 2.0;
    result.sampleCap = raySampleCap(resolution);
    // Twice the voxels passed per millimetre on the fastest axis, but at least 2: a fastest of 0.5
    // gives 2, a fastest of 3 gives 6.
    result.density = 2 * std::max(fastest, 1.0);
    result.smoothSlices = smoothesBetweenSlices(volume);
    return result;
}

/// The row loop of the chosen way of sampling.
using RowCaster = void (*)(const RayMarch&, int, float*, const std::stop_token&);

RowCaster rowCaster(RenderSampling sampling) {
    switch (sampling) {
        case RenderSampling::fastest:
        // The interactive mode needs a caster too, for when renderVolume gets no float grid.
        case RenderSampling::interactive:
            return rayMarchAvx2() ? castRayRowOfLanesAvx2 : castRayRowOfLanes;
        case RenderSampling::lanes:
            return castRayRowOfLanes;
        case RenderSampling::scalar:
            break;
    }
    return castRayRowOfVoxels;
}

}  // namespace

int raySampleCap(int resolution) {
    // Widened before multiplying so that the square cannot overflow int. Resolution 512 allows 183
    // samples, 2048 allows 11, and 100 would allow 4800 but is held to 4096. Zero must not be
    // passed, as it would divide by zero.
    const long long pixels = static_cast<long long>(resolution) * resolution;
    return static_cast<int>(std::min(48'000'000LL / pixels, 4'096LL));
}

std::optional<DICOMRaySpan> raySpan(DICOMVector base, DICOMVector perMillimetre, const std::array<int, 3>& dimensions) {
    // Starts with the whole line and narrows it to the stretch that lies inside the box on all
    // three axes.
    double entry = -std::numeric_limits<double>::infinity();
    double exit = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const double b = component(base, axis);
        const double d = component(perMillimetre, axis);
        const double last = dimensions[static_cast<std::size_t>(axis)] - 1;
        if (std::abs(d) > 1e-12) {
            // With b = -2, d = 0.5 and last = 10 the ray is inside from t = 4 to t = 24. For a
            // negative d the two crossings swap, which the min and max below put right.
            const double first = -b / d;
            const double second = (last - b) / d;
            entry = std::max(entry, std::min(first, second));
            exit = std::min(exit, std::max(first, second));
        } else if (!(b >= -0.0000001 && b <= last + 0.0000001)) {
            return std::nullopt;
        }
    }
    // A ray that only touches an edge or corner has entry equal to exit and is refused; one that
    // moves along no axis keeps its infinite limits and is refused too.
    if (!(entry < exit) || !std::isfinite(entry) || !std::isfinite(exit) || !std::isfinite(exit - entry))
        return std::nullopt;
    return DICOMRaySpan{entry, exit};
}

DICOMImage renderVolume(const DICOMVolume& volume, double yaw, double pitch, const DICOMWindow& window,
                        double threshold, double opacity, int resolution, std::stop_token stop, RenderRows rows,
                        RenderSampling sampling) {
    checkRequest(yaw, pitch, window, threshold, opacity, resolution);
    throwIfStopped(stop);
    const RayCamera view = camera(volume, yaw, pitch, resolution);

    const auto side = static_cast<std::size_t>(resolution);
    // Filled with zeros, which at opacity 0 is already the finished black image.
    auto values = std::make_shared<std::vector<float>>(side * side * 3, 0.0f);
    if (opacity > 0) {
        const double lightFloor = 0.0025 * window.width;
        // Holding the shared pointer in this scope keeps the space alive until the last row is
        // cast.
        const std::shared_ptr<const RayEmptySpace> space = cachedRayEmptySpace(volume, window, threshold);
        const RayMarch march{volume,
                             view,
                             RaySampler(volume, view.smoothSlices, window, threshold),
                             *space,
                             threshold,
                             opacity,
                             lightFloor * lightFloor};
        const RowCaster castRow = rowCaster(sampling);
        const std::optional<RayFloatGrid> floats =
            sampling == RenderSampling::interactive ? rayFloatGrid(march, window) : std::nullopt;
        const auto renderRow = [&](int i) {
            throwIfStopped(stop);
            // Each row writes only its own side * 3 floats, so parallel rows need no lock; at side
            // 512, row 2 starts at float 3072.
            float* const row = values->data() + static_cast<std::size_t>(i) * side * 3;
            if (floats)
                castRayRowInFloats(march, *floats, i, row, stop);
            else
                castRow(march, i, row, stop);
        };
        if (rows == RenderRows::parallel) {
            parallelRows(resolution, stop, renderRow);
        } else {
            for (int i = 0; i < resolution; ++i) renderRow(i);
        }
    }
    // Checked once more so that a stop raised during the last rows yields no image.
    throwIfStopped(stop);

    DICOMImage image;
    image.width = resolution;
    image.height = resolution;
    image.components = 3;
    image.values = std::move(values);
    // The spacing is a nominal 1, and calibrated = false marks it as no real length.
    image.columnSpacing = 1;
    image.rowSpacing = 1;
    image.calibrated = false;
    image.monochrome1 = false;
    image.colorMaximum = 255;
    return image;
}

DICOMImage DICOMVolume::renderVolume(double yaw, double pitch, const DICOMWindow& window, double threshold,
                                     double opacity, int resolution, std::stop_token stop) const {
    // The qualified name is needed: a plain renderVolume would find this member, which hides the
    // free function. Rows and sampling take their defaults, parallel and fastest.
    return varnholt::renderVolume(*this, yaw, pitch, window, threshold, opacity, resolution, std::move(stop));
}

}  // namespace varnholt
