#pragma once
// The rays of the shaded 3-D rendering (dicom_render.h), one image row at a time: the
// camera, the bricks of empty space a ray passes over, and the front-to-back
// compositing of a ray's samples. The per-ray loop is defined inline so that each way
// of taking the samples (one line at a time, or four lines in the lanes of a vector,
// for the processor's baseline or for AVX2) compiles into a row loop of its own; every
// way gives the same pixels bit for bit.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"
#include "support/cancelled.h"
#include "volume/dicom_ray_sample.h"
#include "volume/dicom_render.h"
#include "volume/dicom_volume.h"
#include "volume/ray_sampler.h"
#include "volume/volume_bricks.h"

namespace varnholt {

/// Everything a ray needs, fixed for the whole image.
struct RayCamera {
    DICOMVector perMillimetre;  // voxel coordinates per millimetre along the ray
    DICOMVector perColumn;
    DICOMVector perRow;
    DICOMVector centre;  // voxel coordinates of the volume's centre
    int resolution = 0;  // pixels along each side of the image
    double imageCentre = 0;
    int sampleCap = 0;
    double density = 0;  // samples per millimetre
    bool smoothSlices = false;
};

/// The bricks (volume_bricks.h) in which no sample can exceed the threshold: every
/// finite value a sample blends from a brick's voxels is at most the brick's maximum, and
/// the window keeps that order, so a sample there gives nothing and can be passed over.
class RayEmptySpace {
public:
    RayEmptySpace(const DICOMVolume& volume, const DICOMWindow& window, double threshold);

    using Brick = std::array<int, 3>;

    /// The brick of the cell a sample at these voxel coordinates reads (the coordinates
    /// clamped into the grid as RaySampler clamps them).
    Brick brick(DICOMVector voxel) const {
        return {axisBrick(voxel.x, sizes_[0]), axisBrick(voxel.y, sizes_[1]), axisBrick(voxel.z, sizes_[2])};
    }
    bool empty(const Brick& b) const { return empty_[bricks_->index(b[0], b[1], b[2])] != 0; }
    /// Whether every voxel is finite and of moderate magnitude (VolumeBricks::moderate).
    bool moderateVoxels() const { return bricks_->moderate; }

    /// Bricks kBlockShift levels coarser: a block of 4 × 4 × 4 bricks is empty when every
    /// brick of it in the grid is, and full when none is, so that a ray crosses wide
    /// empty space, and takes the samples of wide full space, a block at a time.
    static constexpr int kBlockShift = 2;
    static Brick block(const Brick& b) { return {b[0] >> kBlockShift, b[1] >> kBlockShift, b[2] >> kBlockShift}; }
    bool emptyBlock(const Brick& block) const { return emptyBlocks_[blockIndex(block)] != 0; }
    bool fullBlock(const Brick& block) const { return fullBlocks_[blockIndex(block)] != 0; }

    /// How many samples a ray can take from a sample before it may leave that sample's
    /// brick, for one ray's step between samples: its steps are inverted once, instead of
    /// a division per axis and brick. An estimate the caller verifies (lastOfRun,
    /// lastOfEmptyRun), so one differing in its last place takes the same samples.
    class Exits {
    public:
        explicit Exits(DICOMVector perSample) {
            const double steps[3] = {perSample.x, perSample.y, perSample.z};
            for (int axis = 0; axis < 3; ++axis) {
                forward_[axis] = steps[axis] > 0;
                inverse_[axis] = steps[axis] != 0 ? 1 / std::abs(steps[axis]) : 0;
            }
        }

        /// Samples from voxel coordinates `voxel` before the ray may leave brick b (or,
        /// with kShift = kBlockShift, block b).
        template <int kShift = 0>
        [[gnu::always_inline]] double samplesWithin(const Brick& b, DICOMVector voxel) const {
            constexpr double kCells = 1 << (VolumeBricks::kCellShift + kShift);
            const double coordinates[3] = {voxel.x, voxel.y, voxel.z};
            double least = std::numeric_limits<double>::infinity();
            for (int axis = 0; axis < 3; ++axis) {
                if (inverse_[axis] == 0) continue;
                const double low = b[axis] * kCells;
                const double cells = forward_[axis] ? low + kCells - coordinates[axis] : coordinates[axis] - low;
                least = std::min(least, cells * inverse_[axis]);
            }
            return least;
        }

    private:
        bool forward_[3];
        double inverse_[3];
    };

private:
    static int axisBrick(double coordinate, int size) {
        const double clamped = std::clamp(coordinate, 0.0, static_cast<double>(size - 1));
        return std::min(std::max(size - 2, 0), static_cast<int>(clamped)) >> VolumeBricks::kCellShift;
    }

    std::shared_ptr<const VolumeBricks> bricks_;
    std::array<int, 3> sizes_;
    std::vector<unsigned char> empty_;
    size_t blockIndex(const Brick& block) const {
        return static_cast<size_t>(block[0]) +
               static_cast<size_t>(blockCounts_[0]) *
                   (static_cast<size_t>(block[1]) + static_cast<size_t>(blockCounts_[1]) * block[2]);
    }

    std::array<int, 3> blockCounts_{};
    std::vector<unsigned char> emptyBlocks_, fullBlocks_;
};

/// The empty space of the volume's voxels under this window and threshold, made on the
/// first call for them and kept while the voxel array lives (a few at a time), so that
/// the frames of a turning view share it.
std::shared_ptr<const RayEmptySpace> cachedRayEmptySpace(const DICOMVolume& volume, const DICOMWindow& window,
                                                         double threshold);

/// What every ray of one image shares.
struct RayMarch {
    const DICOMVolume& volume;
    RayCamera camera;
    RaySampler sampler;
    const RayEmptySpace& space;
    double threshold = 0;
    double opacity = 0;
    double lightFloorSquared = 0;
};

/// How a ray takes its samples: each line of a sample's cell by itself (RaySampler::
/// sample), or four lines at a time (RaySampler::sampleLanes).
enum class RaySampling { voxels, lanes };

namespace ray_march_detail {

// How many samples ahead of the one being taken a ray fetches the voxels.
constexpr int kPrefetchSamples = 8;

// Unit vector of (−2, −3, 5): the fixed light.
inline const DICOMVector kLight{-0.3244428422615251, -0.48666426339228763, 0.8111071056538127};

/// The samples of one ray: `count` of them, dt millimetres apart, spread evenly over the
/// part of the ray inside the volume.
struct RaySamples {
    DICOMVector base, perMillimetre;
    double entry = 0;
    int count = 0;
    double dt = 0;
    DICOMVector perSample;  // voxel coordinates from one sample to the next

    /// The voxel coordinates of sample k.
    [[gnu::always_inline]] DICOMVector position(int k) const { return base + perMillimetre * (entry + dt * (k + 0.5)); }
};

/// The samples of the ray through `base`; nothing when it misses the volume.
[[gnu::always_inline]] inline std::optional<RaySamples> raySamples(const RayMarch& march, DICOMVector base) {
    if (!base.isFinite()) return std::nullopt;
    const RayCamera& camera = march.camera;
    const auto span = raySpan(base, camera.perMillimetre, march.volume.dimensions);
    if (!span) return std::nullopt;
    RaySamples ray;
    ray.base = base;
    ray.perMillimetre = camera.perMillimetre;
    ray.entry = span->entry;
    const double length = span->exit - span->entry;
    const double wanted = std::ceil(camera.density * length);
    ray.count = static_cast<int>(std::max(std::min(wanted, static_cast<double>(camera.sampleCap)), 1.0));
    ray.dt = length / ray.count;
    ray.perSample = camera.perMillimetre * ray.dt;
    return ray;
}

/// The brick, or with kShift = RayEmptySpace::kBlockShift the block, that holds brick b.
template <int kShift>
[[gnu::always_inline]] inline RayEmptySpace::Brick region(const RayEmptySpace::Brick& b) {
    return kShift == 0 ? b : RayEmptySpace::block(b);
}

/// The last sample of the run from sample k through its brick b: k + ⌊ahead⌋ samples
/// (at most the ray's last) when that sample lies in b, else k. Every coordinate of
/// the samples moves one way along the ray, so the samples between lie in b too. With
/// kShift = RayEmptySpace::kBlockShift, the same through the block b.
template <int kShift = 0>
[[gnu::always_inline]] inline int lastOfRun(const RayEmptySpace& space, const RaySamples& ray, int k,
                                            const RayEmptySpace::Brick& b, double ahead) {
    const double run = std::min(std::floor(ahead), static_cast<double>(ray.count - 1 - k));
    return run >= 1 && region<kShift>(space.brick(ray.position(k + static_cast<int>(run)))) == b
               ? k + static_cast<int>(run)
               : k;
}

/// The last sample of a run from sample k through its empty brick b that can be passed
/// over: the run of lastOfRun, halved until its end lies in b; k when none does. With
/// kShift = RayEmptySpace::kBlockShift, the same through the empty block b.
template <int kShift = 0>
[[gnu::always_inline]] inline int lastOfEmptyRun(const RayEmptySpace& space, const RaySamples& ray, int k,
                                                 const RayEmptySpace::Brick& b, double ahead) {
    for (double run = std::min(std::floor(ahead), static_cast<double>(ray.count - 1 - k)); run >= 1;
         run = std::floor(run / 2)) {
        const int last = k + static_cast<int>(run);
        if (region<kShift>(space.brick(ray.position(last))) == b) return last;
    }
    return k;
}

/// The last sample that can be passed over from sample k in its empty brick: to the end
/// of the empty block holding that brick where there is one, so that wide empty space
/// is crossed a block at a time, else to the end of the brick's run.
[[gnu::always_inline]] inline int lastOfEmptySpace(const RayEmptySpace& space, const RaySamples& ray,
                                                   const RayEmptySpace::Exits& exits, int k,
                                                   const RayEmptySpace::Brick& brick, DICOMVector voxel, double ahead) {
    constexpr int kBlock = RayEmptySpace::kBlockShift;
    const RayEmptySpace::Brick block = RayEmptySpace::block(brick);
    if (space.emptyBlock(block))
        return lastOfEmptyRun<kBlock>(space, ray, k, block, exits.samplesWithin<kBlock>(block, voxel));
    return lastOfEmptyRun(space, ray, k, brick, ahead);
}

/// The last sample of the run from sample k through bricks that are not empty, k's own
/// brick among them: to the end of the full block holding that brick where there is
/// one and the ray's samples reach it, else to the end of the brick's run.
[[gnu::always_inline]] inline int lastOfFullSpace(const RayEmptySpace& space, const RaySamples& ray,
                                                  const RayEmptySpace::Exits& exits, int k,
                                                  const RayEmptySpace::Brick& brick, DICOMVector voxel, double ahead) {
    constexpr int kBlock = RayEmptySpace::kBlockShift;
    const RayEmptySpace::Brick block = RayEmptySpace::block(brick);
    if (space.fullBlock(block)) {
        const int last = lastOfRun<kBlock>(space, ray, k, block, exits.samplesWithin<kBlock>(block, voxel));
        if (last > k) return last;
    }
    return lastOfRun(space, ray, k, brick, ahead);
}

/// Front-to-back compositing of one ray; the pixel value 0 … 255. Samples in empty
/// bricks are passed over in runs: a run ends at a sample whose own brick is the same,
/// and since every coordinate of the samples moves one way along the ray, the samples
/// between lie in that brick too. A run in a brick that is not empty is taken without
/// looking up the brick again.
template <RaySampling sampling>
[[gnu::always_inline]] inline float castRay(const RayMarch& march, DICOMVector base) {
    const RaySampler& sampler = march.sampler;
    const RayEmptySpace& space = march.space;
    const std::optional<RaySamples> ray = raySamples(march, base);
    if (!ray) return 0;
    const int count = ray->count;
    const double dt = ray->dt;
    const RayEmptySpace::Exits exits(ray->perSample);
    const double threshold = march.threshold;
    const double opacity = march.opacity;
    const auto position = [&](int k) { return ray->position(k); };

    double transmittance = 1;
    double accumulated = 0;
    DICOMRaySample sample;
    const float* prefetched = nullptr;
    int fullUntil = -1;  // samples up to this one lie in a brick known not to be empty
    for (int k = 0; k < count; ++k) {
        const DICOMVector voxel = position(k);
        if (k > fullUntil) {
            const RayEmptySpace::Brick brick = space.brick(voxel);
            const double ahead = exits.samplesWithin(brick, voxel);
            if (space.empty(brick)) {
                k = lastOfEmptySpace(space, *ray, exits, k, brick, voxel, ahead);
                continue;
            }
            // The samples to the end of the run are taken; their bricks need no look-up.
            fullUntil = lastOfFullSpace(space, *ray, exits, k, brick, voxel, ahead);
        }
        if (k + kPrefetchSamples < count) sampler.prefetch(position(k + kPrefetchSamples), prefetched);
        const bool taken =
            sampling == RaySampling::lanes ? sampler.sampleLanes(voxel, sample) : sampler.sample(voxel, sample);
        if (!taken) continue;
        const DICOMVector g = sample.gradient;
        const double root = std::sqrt(march.lightFloorSquared + g.dot(g));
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

}  // namespace ray_march_detail

/// The pixels of image row i, three equal components each, written to out; checks the
/// stop before every 16 rays.
template <RaySampling sampling>
[[gnu::always_inline]] inline void castRayRow(const RayMarch& march, int i, float* out, const std::stop_token& stop) {
    const RayCamera& view = march.camera;
    const DICOMVector rowBase = view.perRow * (i - view.imageCentre);
    for (int j = 0; j < view.resolution; ++j) {
        if (j % 16 == 0) throwIfStopped(stop);
        const DICOMVector base = view.centre + view.perColumn * (j - view.imageCentre) + rowBase;
        const float pixel = ray_march_detail::castRay<sampling>(march, base);
        out[3 * j] = out[3 * j + 1] = out[3 * j + 2] = pixel;
    }
}

/// castRayRow with each sample's lines one at a time, and with them four at a time.
void castRayRowOfVoxels(const RayMarch& march, int i, float* out, const std::stop_token& stop);
void castRayRowOfLanes(const RayMarch& march, int i, float* out, const std::stop_token& stop);

}  // namespace varnholt
