// The ray-cast against a plain restatement of it: every sample of every ray taken with
// raySample and composited one by one, with no empty space passed over. Volumes with
// wide empty regions (some wider than a block of bricks), missing voxels, values right
// at the threshold and slices far enough apart for the cubic, seen under several
// windows, thresholds and angles, must give the same image bit for bit, whichever way
// the renderer takes its samples; an interactive frame, in single precision, the same
// image within its tolerance.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "volume/dicom_ray_sample.h"
#include "volume/dicom_render.h"
#include "volume/dicom_volume.h"
#include "volume_stacks.h"

namespace varnholt {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// The rendering as plainly as it can be written: the camera, then per pixel the ray
/// span, evenly spaced samples and front-to-back compositing.
std::vector<float> referenceRendering(const DICOMVolume& volume, double yaw, double pitch, const DICOMWindow& window,
                                      double threshold, double opacity, int resolution) {
    const DICOMVector right = DICOMVector(1, 0, 0).rotated({0, 0, 1}, yaw);
    const DICOMVector up = DICOMVector(0, 0, 1).rotated(right, pitch);
    const DICOMVector direction = right.cross(up).unit();
    const double pixel = (volume.maximum - volume.minimum).length() / (resolution - 1);
    const DICOMVector perMillimetre = volume.voxelDisplacement(direction);
    const DICOMVector perColumn = volume.voxelDisplacement(right * pixel);
    const DICOMVector perRow = volume.voxelDisplacement(up * -1.0 * pixel);
    const double fastest = std::max({std::abs(perMillimetre.x), std::abs(perMillimetre.y), std::abs(perMillimetre.z)});
    const auto [columns, rows, slices] = volume.dimensions;
    const DICOMVector centre{(columns - 1) / 2.0, (rows - 1) / 2.0, (slices - 1) / 2.0};
    const double imageCentre = (resolution - 1) / 2.0;
    const double density = 2 * std::max(fastest, 1.0);
    const bool smooth = smoothesBetweenSlices(volume);
    const double lightFloor = 0.0025 * window.width;
    const DICOMVector light{-0.3244428422615251, -0.48666426339228763, 0.8111071056538127};  // (−2, −3, 5) unit

    std::vector<float> image(static_cast<size_t>(resolution) * resolution);
    for (int i = 0; i < resolution; ++i)
        for (int j = 0; j < resolution; ++j) {
            const DICOMVector base = centre + perColumn * (j - imageCentre) + perRow * (i - imageCentre);
            const auto span = raySpan(base, perMillimetre, volume.dimensions);
            if (!span) continue;
            const double length = span->exit - span->entry;
            const int count = static_cast<int>(
                std::max(std::min(std::ceil(density * length), static_cast<double>(raySampleCap(resolution))), 1.0));
            const double dt = length / count;
            double transmittance = 1, accumulated = 0;
            for (int k = 0; k < count; ++k) {
                const auto sample =
                    raySample(volume, base + perMillimetre * (span->entry + dt * (k + 0.5)), smooth, window, threshold);
                if (!sample) continue;
                const DICOMVector g = sample->gradient;
                const double root = std::sqrt(lightFloor * lightFloor + g.dot(g));
                const double shade = root == 0 ? 0.45 : 0.45 + 0.55 * std::min(std::abs(g.dot(light)) / root, 1.0);
                const double a = (sample->value - threshold) / (1 - threshold);
                const double perMm = opacity * a * a * (3 - 2 * a);
                const double alpha = perMm >= 1 ? 1 : -std::expm1(dt * std::log1p(-perMm));
                accumulated += shade * sample->value * transmittance * alpha;
                transmittance *= 1 - alpha;
                if (transmittance < 0.001) break;
            }
            image[static_cast<size_t>(i * resolution + j)] =
                static_cast<float>(std::clamp(accumulated * 255, 0.0, 255.0));
        }
    return image;
}

/// An axial stack of 1 mm pixels, slices `spacing` apart, voxel (x, y, z) = value(x, y, z).
template <class Value>
DICOMVolume axialVolume(int columns, int rows, int slices, double spacing, Value value) {
    std::vector<std::vector<float>> planes(static_cast<size_t>(slices));
    for (int z = 0; z < slices; ++z)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) planes[static_cast<size_t>(z)].push_back(value(x, y, z));
    const MemoryStack stack(axialStackTags(slices, spacing, columns, rows), planes);
    return DICOMVolume::build(stack.frames, stack.decode());
}

/// −1000 everywhere except a noisy ball, off centre, with a few missing voxels in it.
DICOMVolume ballInAir(double spacing) {
    return axialVolume(46, 38, 21, spacing, [](int x, int y, int z) {
        if ((x + 3 * y + 7 * z) % 53 == 0) return kNaN;
        const double dx = x - 30.5, dy = y - 14, dz = (z - 12) * 1.8;
        if (dx * dx + dy * dy + dz * dz > 110) return -1000.0f;
        return static_cast<float>(40 + (x * 7 + y * 13 + z * 29) % 41 - 20);
    });
}

/// Two slabs of different brightness with empty space between and around them, and a
/// whole slice missing.
DICOMVolume slabsWithAGap() {
    return axialVolume(33, 41, 27, 1, [](int x, int y, int z) {
        if (z == 13) return kNaN;
        if (x >= 4 && x <= 9) return 180.0f + static_cast<float>(y % 5);
        if (x >= 22 && x <= 24 && y > 10) return 60.0f;
        return -800.0f;
    });
}

/// Air with a block exactly at the threshold of LINEAR_EXACT 50 / 100 at 0.5 (the value
/// 50) and a single voxel just above it.
DICOMVolume blockAtTheThreshold() {
    return axialVolume(30, 30, 18, 1.5, [](int x, int y, int z) {
        if (x == 20 && y == 9 && z == 11) return 50.001f;
        if (x >= 5 && x < 17 && y >= 8 && y < 24 && z >= 3 && z < 15) return 50.0f;
        return -1000.0f;
    });
}

/// A block of values just below the float limit: their bound above the maximum
/// overflows, yet they window to 1.
DICOMVolume blockNearTheFloatLimit() {
    return axialVolume(20, 20, 12, 1, [](int x, int y, int z) {
        if (x >= 4 && x < 11 && y >= 9 && y < 17 && z >= 2 && z < 9) return std::numeric_limits<float>::max();
        return 0.0f;
    });
}

/// Two small balls at opposite corners of a wide volume of air: most of a ray's way
/// lies in blocks of bricks that are empty all through, and it enters bricks that are
/// not from them.
DICOMVolume ballsFarApart() {
    return axialVolume(90, 84, 70, 1, [](int x, int y, int z) {
        const auto inBall = [&](double cx, double cy, double cz, double r) {
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz) <= r * r;
        };
        if (inBall(12, 14, 10, 6) || inBall(75, 66, 58, 7)) return static_cast<float>(60 + (x * 5 + y * 3 + z) % 23);
        return -1000.0f;
    });
}

struct View {
    double yaw, pitch;
};

const View kViews[] = {{0, 0}, {0.6, -0.4}, {2.3, 1.1}, {M_PI / 2, 0}, {-1.2, 1.4}, {3.9, -0.7}};

struct RenderCase {
    const char* name;
    DICOMVolume volume;
    DICOMWindow window;
    std::vector<double> thresholds;
    double opacity;
};

std::vector<RenderCase> renderCases() {
    DICOMWindow exact{50, 100};
    exact.linearExact = true;
    DICOMWindow sigmoid{40, 300};
    sigmoid.sigmoid = true;
    std::vector<RenderCase> cases;
    cases.push_back({"ball between thick slices", ballInAir(2.5), {40, 400}, {0, 0.25, 0.6}, 0.16});
    cases.push_back({"ball between thin slices", ballInAir(1), {40, 400}, {0.25}, 0.5});
    cases.push_back({"ball under a narrow window", ballInAir(2.5), {30, 40}, {0.1}, 0.3});
    cases.push_back({"ball under a sigmoid", ballInAir(2.5), sigmoid, {0.1, 0.3}, 0.3});
    cases.push_back({"slabs with a gap", slabsWithAGap(), {100, 500}, {0, 0.3, 0.55}, 0.2});
    cases.push_back({"balls far apart", ballsFarApart(), {40, 400}, {0.25}, 0.3});
    cases.push_back({"block at the threshold", blockAtTheThreshold(), exact, {0.5, 0.49999}, 1});
    cases.push_back({"block near the float limit", blockNearTheFloatLimit(), {0, 100}, {0.25}, 0.3});
    return cases;
}

/// check(case, threshold, view) for every threshold of every case from every view,
/// traced with their names.
template <class Check>
void forEveryRendering(const Check& check) {
    for (const RenderCase& c : renderCases())
        for (const double threshold : c.thresholds)
            for (const View& view : kViews) {
                SCOPED_TRACE(
                    fmt::format("{}, threshold {}, yaw {}, pitch {}", c.name, threshold, view.yaw, view.pitch));
                check(c, threshold, view);
            }
}

TEST(RenderVolume, MatchesThePlainSamplerBitForBit) {
    forEveryRendering([](const RenderCase& c, double threshold, const View& view) {
        const int resolution = 41;
        const std::vector<float> expected =
            referenceRendering(c.volume, view.yaw, view.pitch, c.window, threshold, c.opacity, resolution);
        const DICOMImage image =
            renderVolume(c.volume, view.yaw, view.pitch, c.window, threshold, c.opacity, resolution);
        std::vector<float> actual;
        for (size_t i = 0; i < image.values->size(); i += 3) actual.push_back((*image.values)[i]);
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_EQ(std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(float)), 0);
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](float v) { return v > 0; }) || threshold >= 0.5);
    });
}

TEST(RenderVolume, FramesOfOneVolumeUnderOtherWindowsAndThresholdsPassOverTheirOwnEmptySpace) {
    // From the most empty space to the least, so that space kept from an earlier frame
    // would pass over samples that count.
    const DICOMVolume volume = slabsWithAGap();
    struct Frame {
        DICOMWindow window;
        double threshold;
    };
    const Frame frames[] = {{{100, 500}, 0.55}, {{100, 500}, 0.3}, {{-300, 1200}, 0.3}, {{100, 500}, 0}};
    for (const RenderSampling sampling : {RenderSampling::scalar, RenderSampling::interactive})
        for (const Frame& frame : frames) {
            SCOPED_TRACE(
                fmt::format("window {} / {}, threshold {}", frame.window.center, frame.window.width, frame.threshold));
            const int resolution = 41;
            const std::vector<float> expected =
                referenceRendering(volume, 0.6, -0.4, frame.window, frame.threshold, 0.2, resolution);
            const DICOMImage image = renderVolume(volume, 0.6, -0.4, frame.window, frame.threshold, 0.2, resolution, {},
                                                  RenderRows::parallel, sampling);
            float largest = 0;
            for (size_t i = 0; i < expected.size(); ++i)
                largest = std::max(largest, std::abs((*image.values)[3 * i] - expected[i]));
            EXPECT_LE(largest, sampling == RenderSampling::scalar ? 0 : kInteractiveFrameTolerance);
        }
}

/// FNV-1a over the bytes of the image's values.
uint64_t imageHash(const DICOMImage& image) {
    uint64_t hash = 0xcbf29ce484222325u;
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.values->data());
    for (size_t i = 0; i < image.values->size() * sizeof(float); ++i) hash = (hash ^ bytes[i]) * 0x100000001b3u;
    return hash;
}

TEST(RenderVolume, EveryWayOfSamplingGivesTheSameImage) {
    forEveryRendering([](const RenderCase& c, double threshold, const View& view) {
        const auto hash = [&](RenderSampling sampling) {
            return imageHash(renderVolume(c.volume, view.yaw, view.pitch, c.window, threshold, c.opacity, 53, {},
                                          RenderRows::parallel, sampling));
        };
        const uint64_t scalar = hash(RenderSampling::scalar);
        EXPECT_EQ(hash(RenderSampling::lanes), scalar);
        EXPECT_EQ(hash(RenderSampling::fastest), scalar);
    });
}

TEST(RenderVolume, AnInteractiveFrameStaysWithinItsToleranceOfTheStillFrame) {
    int differing = 0;
    forEveryRendering([&](const RenderCase& c, double threshold, const View& view) {
        const auto render = [&](RenderSampling sampling) {
            return renderVolume(c.volume, view.yaw, view.pitch, c.window, threshold, c.opacity, 53, {},
                                RenderRows::parallel, sampling);
        };
        const DICOMImage still = render(RenderSampling::scalar);
        const DICOMImage moving = render(RenderSampling::interactive);
        ASSERT_EQ(moving.values->size(), still.values->size());
        float largest = 0;
        for (size_t i = 0; i < still.values->size(); ++i)
            largest = std::max(largest, std::abs((*moving.values)[i] - (*still.values)[i]));
        EXPECT_LE(largest, kInteractiveFrameTolerance);
        differing += imageHash(moving) != imageHash(still);
    });
    // The frames are drawn in single precision where the processor allows it, so that
    // some differ from the still frames in their last bits.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        EXPECT_GT(differing, 0);
    }
}

}  // namespace

}  // namespace varnholt
