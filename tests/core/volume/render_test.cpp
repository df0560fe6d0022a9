// The ray-cast 3-D rendering: request checks, camera failures, the ray span, the ray
// sample (trilinear against the cubic between thick slices, the 1e-7 snap, faces, a
// single column, gradients in a tilted stack and beside missing data), compositing,
// parallel rows, cancellation and a golden image.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_error.h"
#include "dicom/dicom_frame.h"
#include "support/cancelled.h"
#include "support/test_paths.h"
#include "volume/dicom_ray_sample.h"
#include "volume/dicom_render.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr const char* kInvalidRequest = "Проверьте размер, ориентацию, порог и окно 3D-рендеринга";
constexpr const char* kInvalidGeometry = "Координаты объёма вне числового диапазона";

using VoxelValue = std::function<float(int x, int y, int z)>;

/// A stack of single-frame documents: the pixel plane given by orientation and spacing
/// text (as written in the attributes), slice z at origin + sliceStep × z.
struct Stack {
    int columns = 2, rows = 2, slices = 2;
    std::string orientation = "1\\0\\0\\0\\1\\0";
    std::string spacing = "1\\1";  // between rows, between columns
    DICOMVector origin;
    DICOMVector sliceStep{0, 0, 1};
};

DICOMVolume stackVolume(const Stack& stack, const VoxelValue& value) {
    std::vector<DICOMFrame> frames;
    std::map<std::string, DICOMDecoded> decoded;
    for (int z = 0; z < stack.slices; ++z) {
        const DICOMVector position = stack.origin + stack.sliceStep * z;
        DICOMTags tags{{"00280010", fmt::format("{}", stack.rows)},
                       {"00280011", fmt::format("{}", stack.columns)},
                       {"00200037", stack.orientation},
                       {"00200032", fmt::format("{}\\{}\\{}", position.x, position.y, position.z)},
                       {"00280030", stack.spacing}};
        const std::string url = fmt::format("file:///render/slice-{}.dcm", z);
        auto document = std::make_shared<const DICOMDocument>(DICOMDocument{url, std::move(tags), {}, {}, {}});
        auto samples = std::make_shared<std::vector<float>>();
        for (int y = 0; y < stack.rows; ++y)
            for (int x = 0; x < stack.columns; ++x) samples->push_back(value(x, y, z));
        decoded[url] = DICOMDecoded{*document, 1, std::move(samples), 255, nullptr};
        frames.push_back(DICOMFrame{document, 0});
    }
    return DICOMVolume::build(frames, [decoded](const DICOMDocument& document) { return decoded.at(document.url); });
}

Stack grid(int columns, int rows, int slices) {
    Stack stack;
    stack.columns = columns;
    stack.rows = rows;
    stack.slices = slices;
    return stack;
}

VoxelValue constant(float value) {
    return [value](int, int, int) { return value; };
}

/// The volume of the golden image (tools/expected/raycast_expected.py): a bright ball
/// with two missing voxels, in a tilted stack of anisotropic voxels whose slices lie
/// far enough apart for the cubic between them.
DICOMVolume ballVolume() {
    Stack stack{9, 8, 6, "1\\0\\0\\0\\0\\-1", "0.75\\0.9", {-3, 0, 4}, {0.25, 2.5, 0}};
    return stackVolume(stack, [](int x, int y, int z) {
        if ((x == 1 && y == 1 && z == 1) || (x == 7 && y == 2 && z == 4)) return kNaN;
        const int r = (2 * x - 8) * (2 * x - 8) + (2 * y - 7) * (2 * y - 7) + (2 * z - 5) * (2 * z - 5);
        return static_cast<float>(300 - 4 * r);
    });
}

const DICOMWindow kBallWindow{100, 300};

std::vector<float> grey(const DICOMImage& image) {
    std::vector<float> values;
    for (size_t i = 0; i < image.values->size(); i += 3) values.push_back((*image.values)[i]);
    return values;
}

// ---------------------------------------------------------------------------------------

struct RequestCase {
    const char* name;
    double yaw, pitch;
    DICOMWindow window;
    double threshold, opacity;
    int resolution;
    bool accepted;
};

TEST(RenderVolume, ChecksTheRequestBeforeRendering) {
    const DICOMVolume volume = stackVolume(grid(3, 3, 3), constant(50));
    const DICOMWindow window{50, 100};
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RequestCase cases[] = {
        {"resolution 2 048", 0, 0, window, 0, 0, 2048, true},
        {"resolution 2 049", 0, 0, window, 0, 0, 2049, false},
        {"resolution 2", 0, 0, window, 0, 1, 2, true},
        {"resolution 1", 0, 0, window, 0, 1, 1, false},
        {"threshold 0.999", 0, 0, window, 0.999, 1, 2, true},
        {"threshold 1", 0, 0, window, 1, 1, 2, false},
        {"negative threshold", 0, 0, window, -0.01, 1, 2, false},
        {"NaN threshold", 0, 0, window, nan, 1, 2, false},
        {"opacity 1", 0, 0, window, 0, 1, 2, true},
        {"opacity 1.01", 0, 0, window, 0, 1.01, 2, false},
        {"negative opacity", 0, 0, window, 0, -0.01, 2, false},
        {"NaN opacity", 0, 0, window, 0, nan, 2, false},
        {"window width 0", 0, 0, {50, 0}, 0, 1, 2, false},
        {"infinite window width", 0, 0, {50, inf}, 0, 1, 2, false},
        {"NaN window centre", 0, 0, {nan, 100}, 0, 1, 2, false},
        {"NaN yaw", nan, 0, window, 0, 1, 2, false},
        {"infinite pitch", 0, inf, window, 0, 1, 2, false},
        {"large angles", 40, -17, window, 0, 1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            const DICOMImage image =
                volume.renderVolume(c.yaw, c.pitch, c.window, c.threshold, c.opacity, c.resolution);
            EXPECT_EQ(image.width, c.resolution);
            EXPECT_EQ(image.values->size(), static_cast<size_t>(c.resolution) * c.resolution * 3);
        } else {
            try {
                volume.renderVolume(c.yaw, c.pitch, c.window, c.threshold, c.opacity, c.resolution);
                ADD_FAILURE() << "accepted";
            } catch (const DICOMError& error) {
                EXPECT_STREQ(error.what(), kInvalidRequest);
            }
        }
    }
}

TEST(RenderVolume, RefusesADegenerateOrNonFiniteCamera) {
    // States no built volume reaches (the assembly refuses them), set up field by field.
    DICOMVolume good = stackVolume(grid(3, 3, 3), constant(50));
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(DICOMVolume&)> spoil;
    };
    const Case cases[] = {
        {"zero diagonal", [](DICOMVolume& v) { v.maximum = v.minimum; }},
        {"infinite diagonal",
         [](DICOMVolume& v) {
             v.minimum = {-1e308, 0, 0};
             v.maximum = {1e308, 0, 0};
         }},
        {"infinite corner", [inf](DICOMVolume& v) { v.maximum.z = inf; }},
        {"NaN inverse row",
         [nan](DICOMVolume& v) {
             v.inverseY = {nan, 0, 0};
         }},
        {"infinite column step",
         [](DICOMVolume& v) {
             v.inverseX = {1e308, 0, 0};
             v.minimum = {-1e300, 0, 0};
         }},
        {"no motion along the ray", [](DICOMVolume& v) { v.inverseX = v.inverseY = v.inverseZ = {}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DICOMVolume volume = good;
        c.spoil(volume);
        try {
            volume.renderVolume(0, 0, {50, 100}, 0, 1, 4);
            ADD_FAILURE() << "rendered";
        } catch (const DICOMError& error) {
            EXPECT_STREQ(error.what(), kInvalidGeometry);
        }
    }
}

TEST(RenderVolume, GivesAGreyThreeComponentImageWithoutGeometry) {
    DICOMVolume volume = stackVolume(grid(3, 3, 3), constant(50));
    const DICOMImage image = volume.renderVolume(0.3, 0.2, {50, 100}, 0, 1, 5);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 5);
    EXPECT_EQ(image.components, 3);
    EXPECT_EQ(image.columnSpacing, 1);
    EXPECT_EQ(image.rowSpacing, 1);
    EXPECT_FALSE(image.calibrated);
    EXPECT_FALSE(image.geometry);
    EXPECT_FALSE(image.defaultWindow);
    EXPECT_FALSE(image.monochrome1);
    EXPECT_EQ(image.units, "");
    EXPECT_EQ(image.colorMaximum, 255);
    const auto& v = *image.values;
    for (size_t i = 0; i < v.size(); i += 3) {
        EXPECT_EQ(v[i], v[i + 1]);
        EXPECT_EQ(v[i], v[i + 2]);
        EXPECT_GE(v[i], 0);
        EXPECT_LE(v[i], 255);
    }
}

TEST(RenderVolume, OpacityZeroGivesABlackImage) {
    const DICOMVolume volume = stackVolume(grid(3, 3, 3), constant(1000));
    const DICOMImage lit = volume.renderVolume(0, 0, {50, 100}, 0, 1, 16);
    EXPECT_GT(*std::max_element(lit.values->begin(), lit.values->end()), 0);
    const DICOMImage dark = volume.renderVolume(0, 0, {50, 100}, 0, 0, 16);
    EXPECT_EQ(dark.width, 16);
    EXPECT_EQ(*dark.values, std::vector<float>(16 * 16 * 3, 0.0f));
}

TEST(RenderVolume, SampleCapKeepsTheImageWithinFortyEightMillionSamples) {
    const std::pair<int, int> cases[] = {{192, 1302}, {144, 2314}, {2048, 11}, {2, 4096}, {108, 4096}, {109, 4040}};
    for (const auto& [resolution, cap] : cases) EXPECT_EQ(raySampleCap(resolution), cap) << resolution;
}

TEST(RenderVolume, ASampleAtTheThresholdIsTransparent) {
    // LINEAR_EXACT centre 50, width 100: the value 50 windows to exactly 0.5.
    const DICOMVolume volume = stackVolume(grid(3, 3, 3), constant(50));
    DICOMWindow window{50, 100};
    window.linearExact = true;
    EXPECT_FALSE(raySample(volume, {1, 1, 1}, false, window, 0.5));
    ASSERT_TRUE(raySample(volume, {1, 1, 1}, false, window, 0.49));

    const DICOMImage atThreshold = volume.renderVolume(0, 0, window, 0.5, 1, 8);
    EXPECT_EQ(*std::max_element(atThreshold.values->begin(), atThreshold.values->end()), 0);
    const DICOMImage below = volume.renderVolume(0, 0, window, 0.49, 1, 8);
    EXPECT_GT(*std::max_element(below.values->begin(), below.values->end()), 0);
}

TEST(RenderVolume, AnOpaqueSampleEndsTheRayWithShadeTimesValue) {
    // Every sample windows to 1 and has no gradient (shade 0.45): with opacity 1 the
    // first sample is opaque and the pixel is 0.45 × 255; a lower opacity lets light
    // through the thin volume and gives less.
    const DICOMVolume volume = stackVolume(grid(3, 3, 3), constant(1000));
    const DICOMWindow window{50, 100};
    const DICOMImage opaque = volume.renderVolume(0.4, -0.3, window, 0, 1, 12);
    int hit = 0;
    for (float v : grey(opaque)) {
        if (v == 0) continue;
        ++hit;
        EXPECT_EQ(v, static_cast<float>(0.45 * 255));
    }
    EXPECT_GT(hit, 0);
    const DICOMImage translucent = volume.renderVolume(0.4, -0.3, window, 0, 0.9, 12);
    for (float v : grey(translucent)) EXPECT_LT(v, static_cast<float>(0.45 * 255));
}

TEST(RenderVolume, RaysAlongAFaceAreCastOnlyOnTheBox) {
    // 3 × 2 × 3 unit voxels: the box diagonal is 3 mm, so at resolution 7 the pixels are
    // 0.5 voxel apart, centred on the box; at zero angles the rays run along −y, with x
    // and z fixed. Columns and rows 1 and 5 lie exactly on faces of the box and are
    // cast; 0 and 6 lie half a voxel outside.
    const DICOMVolume volume = stackVolume(grid(3, 2, 3), constant(1000));
    const DICOMImage image = volume.renderVolume(0, 0, {50, 100}, 0, 1, 7);
    const std::vector<float> values = grey(image);
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) {
            const bool inside = i >= 1 && i <= 5 && j >= 1 && j <= 5;
            EXPECT_EQ(values[static_cast<size_t>(i * 7 + j)] > 0, inside) << i << ", " << j;
        }
}

TEST(RaySpan, AxisWithoutMotionAdmitsOnlyTheBoxWithinTolerance) {
    const std::array<int, 3> size{3, 4, 5};  // box [0, 2] × [0, 3] × [0, 4]
    const DICOMVector alongY{0, -1, 0};
    struct Case {
        const char* name;
        DICOMVector base;
        bool cast;
    };
    const Case cases[] = {
        {"inside", {1, 1.5, 2}, true},
        {"on the face x = 0", {0, 1.5, 2}, true},
        {"1e-7 before x = 0", {-0.0000001, 1.5, 2}, true},
        {"2e-7 before x = 0", {-0.0000002, 1.5, 2}, false},
        {"on the face z = 4", {1, 1.5, 4}, true},
        {"1e-7 beyond z = 4", {1, 1.5, 4 + 0.0000001}, true},
        {"2e-7 beyond z = 4", {1, 1.5, 4 + 0.0000002}, false},
        {"on an edge", {2, 1.5, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto span = raySpan(c.base, alongY, size);
        ASSERT_EQ(span.has_value(), c.cast);
        if (span) {
            EXPECT_DOUBLE_EQ(span->entry, -1.5);  // y = 3 at t = −1.5
            EXPECT_DOUBLE_EQ(span->exit, 1.5);    // y = 0 at t = 1.5
        }
    }
    // A ray that only touches a corner along a moving axis has no length.
    EXPECT_FALSE(raySpan({1, -1, 0}, {1, 1, 0}, size));
    EXPECT_FALSE(raySpan({1, 1, 1}, {0, 0, 0}, size));  // no axis bounds the ray
}

// ---------------------------------------------------------------------------------------

TEST(RaySample, BlendsBetweenThickSlicesWithAMonotoneCubic) {
    // 2 × 2 × 4 voxels, constant within each slice; slices 2 mm apart (inverseZ 0.5 per
    // mm). LINEAR_EXACT centre 5 width 10 maps the value v to v / 10.
    DICOMWindow window{5, 10};
    window.linearExact = true;
    struct Case {
        const char* name;
        std::vector<float> planes;
        double z;
        bool smooth;
        double value;     // windowed
        double gradient;  // patient z, per mm
    };
    const Case cases[] = {
        // Slopes 0 at both planes (flat beyond them): 2 + 10 × (3t² − 2t³).
        {"cubic a quarter in", {2, 2, 12, 12}, 1.25, true, 0.35625, 11.25 * 0.5},
        {"linear a quarter in", {2, 2, 12, 12}, 1.25, false, 0.45, 5 * 0.5},
        {"cubic half way", {2, 2, 12, 12}, 1.5, true, 0.7, 15 * 0.5},
        // Equal planes: no cubic, and the smooth z gradient is 0.
        {"smooth between equal planes", {2, 2, 12, 12}, 0.5, true, 0.2, 0},
        {"linear between equal planes", {2, 2, 12, 12}, 0.5, false, 0.2, 2.5 * 0.5},
        // A missing plane beyond: its slope falls back to the step inside the cell.
        {"cubic beside a missing plane", {2, 2, 12, kNaN}, 1.5, true, 0.575, 12.5 * 0.5},
        {"cubic beside a missing plane before", {kNaN, 2, 12, 12}, 1.5, true, 0.825, 12.5 * 0.5},
        // Rising on both sides: slopes are harmonic means of the neighbouring steps.
        {"cubic on a steady ramp", {0, 2, 4, 6}, 1.5, true, 0.3, 2 * 0.5},
        // At the faces and beyond them (clamped) the slope is the one-sided step.
        {"cubic on the first plane", {2, 4, 12, 12}, 0, true, 0.2, 2 * 0.5},
        {"cubic clamped below the first plane", {2, 4, 12, 12}, -1, true, 0.2, 2 * 0.5},
        {"cubic on the last plane", {0, 2, 4, 6}, 3, true, 0.6, 2 * 0.5},
        {"cubic clamped beyond the last plane", {0, 2, 4, 6}, 4.5, true, 0.6, 2 * 0.5},
        {"linear on the last plane", {0, 2, 4, 7}, 3, false, 0.7, 3 * 0.5},
        // The cubic takes the fraction unsnapped: t = 9e-8, slopes 0, p = 30, q = −20.
        // Its value moves by ~2e-13, lost in the float the window takes.
        {"cubic within the snap of a plane",
         {2, 2, 12, 12},
         1.00000009,
         true,
         0.2,
         0.00000009 * (2 * 30 + 3 * 0.00000009 * -20) * 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DICOMVolume volume = stackVolume({2, 2, 4, "1\\0\\0\\0\\1\\0", "1\\1", {}, {0, 0, 2}},
                                               [&](int, int, int z) { return c.planes[static_cast<size_t>(z)]; });
        const auto sample = raySample(volume, {0.5, 0.5, c.z}, c.smooth, window, 0);
        ASSERT_TRUE(sample);
        EXPECT_NEAR(sample->value, c.value, 1e-12);
        EXPECT_NEAR(sample->gradient.z, c.gradient, 1e-12);
        EXPECT_EQ(sample->gradient.x, 0);
        EXPECT_EQ(sample->gradient.y, 0);
    }
}

TEST(RaySample, GradientUsesCentralDifferencesWhereTheLatticeAllows) {
    // Value x² along a row of 4 columns 0.5 mm apart (so 2 voxel units per mm);
    // LINEAR_EXACT centre 5 width 20.
    DICOMWindow window{5, 20};
    window.linearExact = true;
    const auto volumeWith = [](float third) {
        return stackVolume({4, 2, 2, "1\\0\\0\\0\\1\\0", "1\\0.5", {}, {0, 0, 1}},
                           [third](int x, int, int) { return x == 3 ? third : static_cast<float>(x * x); });
    };
    struct Case {
        const char* name;
        float third;  // the value of the last column
        double x;
        std::optional<double> value;  // windowed
        double gradient;              // patient x, per mm
    };
    const Case cases[] = {
        {"interior: central both sides", 9, 1.5, (2.5 - 5) / 20 + 0.5, ((4 - 0) / 2.0 + (9 - 1) / 2.0) / 2 * 2},
        {"on a lattice point", 9, 1, (1 - 5) / 20.0 + 0.5, (4 - 0) / 2.0 * 2},
        // Fractions within 1e-7 of a lattice point give that point's value and slope.
        {"within the snap above a point", 9, 1.00000009, (1 - 5) / 20.0 + 0.5, (4 - 0) / 2.0 * 2},
        {"within the snap below a point", 9, 2 - 0.00000005, (4 - 5) / 20.0 + 0.5, (9 - 1) / 2.0 * 2},
        // Just outside the snap the blend is linear (the value rounded to float).
        {"just beyond the snap above a point", 9, 1.0000002, (static_cast<float>(1 + 0.0000002 * 3) - 5.0) / 20 + 0.5,
         (2 + 0.0000002 * (4 - 2)) * 2},
        {"just short of the snap below a point", 9, 2 - 0.0000002,
         (static_cast<float>(1 + 0.9999998 * 3) - 5.0) / 20 + 0.5, (2 + 0.9999998 * (4 - 2)) * 2},
        {"on the first face", 9, 0, (0 - 5) / 20.0 + 0.5, 1 * 2},
        {"on the last face", 9, 3, (9 - 5) / 20.0 + 0.5, 5 * 2},
        {"first cell: one-sided below", 9, 0.25, (0.25 - 5) / 20 + 0.5, (1 + 0.25 * (2 - 1)) * 2},
        {"missing outer neighbour: one-sided", kNaN, 1.5, (2.5 - 5) / 20 + 0.5, (2 + 3) / 2.0 * 2},
        {"on a point beside missing data", kNaN, 2, (4 - 5) / 20.0 + 0.5, 0},
        {"half way to missing data", kNaN, 2.5, std::nullopt, 0},
        {"clamped below the grid", 9, -5, (0 - 5) / 20.0 + 0.5, 1 * 2},
        {"clamped beyond the grid", 9, 7, (9 - 5) / 20.0 + 0.5, 5 * 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sample = raySample(volumeWith(c.third), {c.x, 0.5, 0.5}, false, window, 0);
        ASSERT_EQ(sample.has_value(), c.value.has_value());
        if (!sample) continue;
        EXPECT_NEAR(sample->value, *c.value, 1e-12);
        EXPECT_NEAR(sample->gradient.x, c.gradient, 1e-12);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(raySample(volumeWith(9), {nan, 0.5, 0.5}, false, window, 0));
    EXPECT_FALSE(raySample(volumeWith(9), {1, std::numeric_limits<double>::infinity(), 0.5}, false, window, 0));
    EXPECT_FALSE(raySample(volumeWith(9), {1, 0.5, -std::numeric_limits<double>::infinity()}, false, window, 0));
}

TEST(RaySample, ASingleColumnHasNoNeighbourAlongIt) {
    // 1 × 3 × 2 unit voxels, value y² + 10 z; LINEAR_EXACT centre 10 width 40. Every x
    // reads the one column and the x slope is 0.
    DICOMWindow window{10, 40};
    window.linearExact = true;
    const DICOMVolume volume = stackVolume({1, 3, 2, "1\\0\\0\\0\\1\\0", "1\\1", {}, {0, 0, 1}},
                                           [](int, int y, int z) { return static_cast<float>(y * y + 10 * z); });
    struct Case {
        DICOMVector voxel;
        double value;      // windowed
        double gradientY;  // per mm
    };
    const Case cases[] = {
        // y = 1.5 at z = 0.25: 2.5 + 2.5; y slope blends (4 − 0) / 2 and the one-sided 4 − 1.
        {{0, 1.5, 0.25}, (5 - 10) / 40.0 + 0.5, 2.5},  {{0.7, 1.5, 0.25}, (5 - 10) / 40.0 + 0.5, 2.5},
        {{-3, 1.5, 0.25}, (5 - 10) / 40.0 + 0.5, 2.5}, {{4, 1.5, 0.25}, (5 - 10) / 40.0 + 0.5, 2.5},
        {{0.5, 2, 0.25}, (6.5 - 10) / 40.0 + 0.5, 3},  // the last row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}, {}, {}", c.voxel.x, c.voxel.y, c.voxel.z));
        const auto sample = raySample(volume, c.voxel, false, window, 0);
        ASSERT_TRUE(sample);
        EXPECT_NEAR(sample->value, c.value, 1e-12);
        EXPECT_EQ(sample->gradient.x, 0);
        EXPECT_NEAR(sample->gradient.y, c.gradientY, 1e-12);
        EXPECT_NEAR(sample->gradient.z, 10, 1e-12);
    }
}

TEST(RaySample, GradientOfATiltedStackIsInPatientSpace) {
    // 5 × 4 × 4 voxels in an oblique, sheared stack of anisotropic voxels; the value
    // 3 x + 5 y − 2 z + 40 is linear in the lattice, so every difference (central or
    // one-sided) and the cubic are exact. The patient gradient g then changes the value
    // by 3 along a column step, 5 along a row step and −2 along a slice step.
    const DICOMVector alongRow{0.6, 0.8, 0}, alongColumn{-0.48, 0.36, 0.8};
    const DICOMVector columnStep = alongRow * 0.7, rowStep = alongColumn * 1.1;
    const DICOMVector sliceStep = alongRow.cross(alongColumn) * 2.6 + alongRow * 0.3;
    const DICOMVolume volume =
        stackVolume({5, 4, 4, "0.6\\0.8\\0\\-0.48\\0.36\\0.8", "1.1\\0.7", {12, -7, 3}, sliceStep},
                    [](int x, int y, int z) { return static_cast<float>(3 * x + 5 * y - 2 * z + 40); });
    DICOMWindow exact{50, 100};
    exact.linearExact = true;
    DICOMWindow sigmoid{45, 30};
    sigmoid.sigmoid = true;
    const DICOMWindow windows[] = {exact, {50, 101}, sigmoid};
    const DICOMVector voxels[] = {{1.5, 2.25, 1.75}, {3.3, 0.6, 2.9}, {0, 0, 0},
                                  {4, 3, 3},         {2.2, 1, 0.4},   {-1, 5, 7} /* clamped to (0, 3, 3) */};
    for (const DICOMVector voxel : voxels)
        for (const DICOMWindow& window : windows)
            for (const bool smooth : {false, true}) {
                SCOPED_TRACE(
                    fmt::format("{}, {}, {} smooth {} window {}", voxel.x, voxel.y, voxel.z, smooth, window.width));
                const auto sample = raySample(volume, voxel, smooth, window, 0);
                ASSERT_TRUE(sample);
                const double x = std::clamp(voxel.x, 0.0, 4.0), y = std::clamp(voxel.y, 0.0, 3.0),
                             z = std::clamp(voxel.z, 0.0, 3.0);
                // The value reaches the window as a float: allow its last bit.
                EXPECT_NEAR(sample->value, window.normalized(static_cast<float>(3 * x + 5 * y - 2 * z + 40)), 1e-6);
                EXPECT_NEAR(sample->gradient.dot(columnStep), 3, 1e-9);
                EXPECT_NEAR(sample->gradient.dot(rowStep), 5, 1e-9);
                EXPECT_NEAR(sample->gradient.dot(sliceStep), -2, 1e-9);
            }
}

TEST(RaySample, CubicOnlyWhenSlicesAreFarApart) {
    struct Case {
        const char* spacing;  // rows\columns
        double sliceSpacing;
        bool smooth;
    };
    const Case cases[] = {
        {"1\\1", 1, false},    {"1\\1", 1.1, false}, {"1\\1", 1.2, true},
        {"1.5\\1.5", 2, true}, {"1\\1.8", 2, false}, {"1.8\\1", 2, false},
    };
    for (const auto& c : cases) {
        const DICOMVolume volume =
            stackVolume({2, 2, 2, "1\\0\\0\\0\\1\\0", c.spacing, {}, {0, 0, c.sliceSpacing}}, constant(1));
        EXPECT_EQ(smoothesBetweenSlices(volume), c.smooth) << c.spacing << " " << c.sliceSpacing;
    }
}

// ---------------------------------------------------------------------------------------

TEST(RenderVolume, ParallelRowsGiveTheSerialImageBitForBit) {
    const DICOMVolume volume = ballVolume();
    for (const auto& [yaw, pitch] : {std::pair{0.0, 0.0}, {0.6, -0.4}, {2.3, 1.1}}) {
        const DICOMImage serial = renderVolume(volume, yaw, pitch, kBallWindow, 0.1, 0.7, 97, {}, RenderRows::serial);
        const DICOMImage parallel =
            renderVolume(volume, yaw, pitch, kBallWindow, 0.1, 0.7, 97, {}, RenderRows::parallel);
        ASSERT_EQ(serial.values->size(), parallel.values->size());
        EXPECT_EQ(std::memcmp(serial.values->data(), parallel.values->data(), serial.values->size() * sizeof(float)), 0)
            << yaw << ", " << pitch;
    }
}

TEST(RenderVolume, AStopEndsTheRenderWithCancelledAndNoImage) {
    const DICOMVolume volume = ballVolume();
    {
        std::stop_source stop;
        stop.request_stop();
        EXPECT_THROW(volume.renderVolume(0, 0, kBallWindow, 0, 1, 64, stop.get_token()), Cancelled);
    }
    // A large render stopped while it runs; the stop lands wherever the render is (per
    // row, every sixteenth pixel, or the last poll) and always ends it with Cancelled.
    for (const RenderRows rows : {RenderRows::serial, RenderRows::parallel}) {
        std::stop_source stop;
        auto render = std::async(std::launch::async, [&] {
            return renderVolume(volume, 0.6, -0.4, kBallWindow, 0, 0.05, 2048, stop.get_token(), rows);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        stop.request_stop();
        EXPECT_THROW(render.get(), Cancelled);
    }
}

TEST(RenderGolden, BallMatchesTheIndependentRendering) {
    // tools/expected/raycast_expected.py renders the same volume and view in Python; the
    // two differ only by rounding (its inverse matrix comes from numpy, its opacity from
    // the plain power form), so every pixel agrees within 0.001 of 255.
    std::ifstream file(fixtureFile("volume/raycast_ball.f32"), std::ios::binary);
    ASSERT_TRUE(file);
    std::vector<float> expected(32 * 32);
    file.read(reinterpret_cast<char*>(expected.data()), static_cast<std::streamsize>(expected.size() * sizeof(float)));
    ASSERT_TRUE(file);

    const DICOMImage image = ballVolume().renderVolume(0.6, -0.4, kBallWindow, 0.2, 0.6, 32);
    const std::vector<float> actual = grey(image);
    ASSERT_EQ(actual.size(), expected.size());
    int lit = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 0.001) << "pixel " << i % 32 << ", " << i / 32;
        lit += expected[i] > 0;
    }
    EXPECT_GT(lit, 100);
}

}  // namespace

}  // namespace varnholt
