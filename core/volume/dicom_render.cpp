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
#include "volume/ray_sampler.h"
#include "volume/volume_bricks.h"

namespace varnholt {

namespace {

constexpr const char* kInvalidRequest = "Проверьте размер, ориентацию, порог и окно 3D-рендеринга";
constexpr const char* kInvalidGeometry = "Координаты объёма вне числового диапазона";

// How many samples ahead of the one being taken a ray fetches the voxels.
constexpr int kPrefetchSamples = 8;

// Unit vector of (−2, −3, 5): the fixed light.
const DICOMVector kLight{-0.3244428422615251, -0.48666426339228763, 0.8111071056538127};

double component(DICOMVector v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

void checkRequest(double yaw, double pitch, const DICOMWindow& window, double threshold, double opacity,
                  int resolution) {
    const bool valid = resolution >= 2 && resolution <= 2048 && std::isfinite(yaw) && std::isfinite(pitch) &&
                       threshold >= 0 && threshold < 1 && opacity >= 0 && opacity <= 1 &&
                       std::isfinite(window.center) && std::isfinite(window.width) && window.width > 0;
    if (!valid) throw DICOMError(kInvalidRequest);
}

/// Everything a ray needs, fixed for the whole image.
struct Camera {
    DICOMVector perMillimetre;  // voxel coordinates per millimetre along the ray
    DICOMVector perColumn;
    DICOMVector perRow;
    DICOMVector centre;  // voxel coordinates of the volume's centre
    double imageCentre = 0;
    int sampleCap = 0;
    double density = 0;  // samples per millimetre
    bool smoothSlices = false;
};

Camera camera(const DICOMVolume& volume, double yaw, double pitch, int resolution) {
    const DICOMVector right = DICOMVector(1, 0, 0).rotated({0, 0, 1}, yaw);
    const DICOMVector up = DICOMVector(0, 0, 1).rotated(right, pitch);
    const DICOMVector direction = right.cross(up).unit();

    const double diagonal = (volume.maximum - volume.minimum).length();
    const double pixel = diagonal / (resolution - 1);
    Camera result;
    result.perMillimetre = volume.voxelDisplacement(direction);
    result.perColumn = volume.voxelDisplacement(right * pixel);
    result.perRow = volume.voxelDisplacement(up * -1.0 * pixel);
    const double fastest = std::max(
        {std::abs(result.perMillimetre.x), std::abs(result.perMillimetre.y), std::abs(result.perMillimetre.z)});
    if (!(diagonal > 0) || !std::isfinite(diagonal) || !result.perMillimetre.isFinite() ||
        !result.perColumn.isFinite() || !result.perRow.isFinite() || !(fastest > 0))
        throw DICOMError(kInvalidGeometry);

    const auto [columns, rows, slices] = volume.dimensions;
    result.centre = {(columns - 1) / 2.0, (rows - 1) / 2.0, (slices - 1) / 2.0};
    result.imageCentre = (resolution - 1) / 2.0;
    result.sampleCap = raySampleCap(resolution);
    result.density = 2 * std::max(fastest, 1.0);
    result.smoothSlices = smoothesBetweenSlices(volume);
    return result;
}

/// The bricks (volume_bricks.h) in which no sample can exceed the threshold: every
/// finite value a sample blends from a brick's voxels is at most the brick's maximum, and
/// the window keeps that order, so a sample there gives nothing and can be passed over.
class EmptySpace {
public:
    EmptySpace(const DICOMVolume& volume, const DICOMWindow& window, double threshold)
        : bricks_(cachedVolumeBricks(volume)), sizes_(volume.dimensions) {
        empty_.resize(bricks_->maxima.size());
        for (size_t i = 0; i < empty_.size(); ++i) {
            const float largest = bricks_->maxima[i];
            if (largest == -std::numeric_limits<float>::infinity()) {
                empty_[i] = 1;
                continue;
            }
            // A margin above the maximum and below the threshold covers the rounding of the
            // blends and of the window's own arithmetic.
            const auto bound = static_cast<float>(largest + kValueMargin * std::max(1.0, std::abs(double(largest))));
            // Near the float limit the bound overflows, and the window would take it for no value.
            empty_[i] = std::isfinite(bound) && window.normalized(bound) <= threshold - kWindowMargin;
        }
    }

    using Brick = std::array<int, 3>;

    /// The brick of the cell a sample at these voxel coordinates reads (the coordinates
    /// clamped into the grid as RaySampler clamps them).
    Brick brick(DICOMVector voxel) const {
        return {axisBrick(voxel.x, sizes_[0]), axisBrick(voxel.y, sizes_[1]), axisBrick(voxel.z, sizes_[2])};
    }
    bool empty(const Brick& b) const { return empty_[bricks_->index(b[0], b[1], b[2])] != 0; }

    /// Samples a ray can take, from voxel coordinates `voxel` with `perSample` between
    /// samples, before it may leave brick b; an estimate the caller verifies.
    static double samplesWithin(const Brick& b, DICOMVector voxel, DICOMVector perSample) {
        return std::min({axisSamples(b[0], voxel.x, perSample.x), axisSamples(b[1], voxel.y, perSample.y),
                         axisSamples(b[2], voxel.z, perSample.z)});
    }

private:
    static constexpr double kValueMargin = 1e-5;
    static constexpr double kWindowMargin = 1e-9;

    static int axisBrick(double coordinate, int size) {
        const double clamped = std::clamp(coordinate, 0.0, static_cast<double>(size - 1));
        return std::min(std::max(size - 2, 0), static_cast<int>(clamped)) >> VolumeBricks::kCellShift;
    }
    static double axisSamples(int b, double coordinate, double perSample) {
        constexpr double kCells = 1 << VolumeBricks::kCellShift;
        if (perSample > 0) return (b * kCells + kCells - coordinate) / perSample;
        if (perSample < 0) return (coordinate - b * kCells) / -perSample;
        return std::numeric_limits<double>::infinity();
    }

    std::shared_ptr<const VolumeBricks> bricks_;
    std::array<int, 3> sizes_;
    std::vector<unsigned char> empty_;
};

/// The per-sample terms of compositing that stay the same along a ray.
struct Shading {
    double threshold = 0;
    double opacity = 0;
    double lightFloorSquared = 0;
};

/// Front-to-back compositing of one ray; the pixel value 0 … 255. Samples in empty
/// bricks are passed over in runs: a run ends at a sample whose own brick is the same,
/// and since every coordinate of the samples moves one way along the ray, the samples
/// between lie in that brick too.
float castRay(const DICOMVolume& volume, const Camera& camera, const RaySampler& sampler, const EmptySpace& space,
              DICOMVector base, const Shading& shading) {
    if (!base.isFinite()) return 0;
    const auto span = raySpan(base, camera.perMillimetre, volume.dimensions);
    if (!span) return 0;
    const double length = span->exit - span->entry;
    const double wanted = std::ceil(camera.density * length);
    const int count = static_cast<int>(std::max(std::min(wanted, static_cast<double>(camera.sampleCap)), 1.0));
    const double dt = length / count;
    const DICOMVector perSample = camera.perMillimetre * dt;
    const double threshold = shading.threshold;
    const double opacity = shading.opacity;
    const auto position = [&](int k) { return base + camera.perMillimetre * (span->entry + dt * (k + 0.5)); };

    double transmittance = 1;
    double accumulated = 0;
    DICOMRaySample sample;
    for (int k = 0; k < count; ++k) {
        const DICOMVector voxel = position(k);
        const EmptySpace::Brick brick = space.brick(voxel);
        if (space.empty(brick)) {
            const double ahead = EmptySpace::samplesWithin(brick, voxel, perSample);
            for (double run = std::min(std::floor(ahead), static_cast<double>(count - 1 - k)); run >= 1;
                 run = std::floor(run / 2)) {
                const int last = k + static_cast<int>(run);
                if (space.brick(position(last)) == brick) {
                    k = last;
                    break;
                }
            }
            continue;
        }
        if (k + kPrefetchSamples < count) sampler.prefetch(position(k + kPrefetchSamples));
        if (!sampler.sample(voxel, sample)) continue;
        const DICOMVector g = sample.gradient;
        const double root = std::sqrt(shading.lightFloorSquared + g.dot(g));
        const double shade = root == 0 ? 0.45 : 0.45 + 0.55 * std::min(std::abs(g.dot(kLight)) / root, 1.0);
        const double a = (sample.value - threshold) / (1 - threshold);
        const double alphaPerMillimetre = opacity * a * a * (3 - 2 * a);  // opacity per millimetre
        const double alpha = alphaPerMillimetre >= 1 ? 1 : -std::expm1(dt * std::log1p(-alphaPerMillimetre));
        accumulated += shade * sample.value * transmittance * alpha;
        transmittance *= 1 - alpha;
        if (transmittance < 0.001) break;
    }
    return static_cast<float>(std::clamp(accumulated * 255, 0.0, 255.0));
}

}  // namespace

int raySampleCap(int resolution) {
    const long long pixels = static_cast<long long>(resolution) * resolution;
    return static_cast<int>(std::min(48'000'000LL / pixels, 4'096LL));
}

std::optional<DICOMRaySpan> raySpan(DICOMVector base, DICOMVector perMillimetre, const std::array<int, 3>& dimensions) {
    double entry = -std::numeric_limits<double>::infinity();
    double exit = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const double b = component(base, axis);
        const double d = component(perMillimetre, axis);
        const double last = dimensions[static_cast<std::size_t>(axis)] - 1;
        if (std::abs(d) > 1e-12) {
            const double first = -b / d;
            const double second = (last - b) / d;
            entry = std::max(entry, std::min(first, second));
            exit = std::min(exit, std::max(first, second));
        } else if (!(b >= -0.0000001 && b <= last + 0.0000001)) {
            return std::nullopt;
        }
    }
    if (!(entry < exit) || !std::isfinite(entry) || !std::isfinite(exit) || !std::isfinite(exit - entry))
        return std::nullopt;
    return DICOMRaySpan{entry, exit};
}

DICOMImage renderVolume(const DICOMVolume& volume, double yaw, double pitch, const DICOMWindow& window,
                        double threshold, double opacity, int resolution, std::stop_token stop, RenderRows rows) {
    checkRequest(yaw, pitch, window, threshold, opacity, resolution);
    throwIfStopped(stop);
    const Camera view = camera(volume, yaw, pitch, resolution);

    const auto side = static_cast<std::size_t>(resolution);
    auto values = std::make_shared<std::vector<float>>(side * side * 3, 0.0f);
    if (opacity > 0) {
        const RaySampler sampler(volume, view.smoothSlices, window, threshold);
        const EmptySpace space(volume, window, threshold);
        const double lightFloor = 0.0025 * window.width;
        const Shading shading{threshold, opacity, lightFloor * lightFloor};
        const auto renderRow = [&](int i) {
            throwIfStopped(stop);
            const DICOMVector rowBase = view.perRow * (i - view.imageCentre);
            float* out = values->data() + static_cast<std::size_t>(i) * side * 3;
            for (int j = 0; j < resolution; ++j) {
                if (j % 16 == 0) throwIfStopped(stop);
                const DICOMVector base = view.centre + view.perColumn * (j - view.imageCentre) + rowBase;
                const float pixel = castRay(volume, view, sampler, space, base, shading);
                out[3 * j] = out[3 * j + 1] = out[3 * j + 2] = pixel;
            }
        };
        if (rows == RenderRows::parallel) {
            parallelRows(resolution, stop, renderRow);
        } else {
            for (int i = 0; i < resolution; ++i) renderRow(i);
        }
    }
    throwIfStopped(stop);

    DICOMImage image;
    image.width = resolution;
    image.height = resolution;
    image.components = 3;
    image.values = std::move(values);
    image.columnSpacing = 1;
    image.rowSpacing = 1;
    image.calibrated = false;
    image.monochrome1 = false;
    image.colorMaximum = 255;
    return image;
}

DICOMImage DICOMVolume::renderVolume(double yaw, double pitch, const DICOMWindow& window, double threshold,
                                     double opacity, int resolution, std::stop_token stop) const {
    return varnholt::renderVolume(*this, yaw, pitch, window, threshold, opacity, resolution, std::move(stop));
}

}  // namespace varnholt
