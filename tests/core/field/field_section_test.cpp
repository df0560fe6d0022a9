// The section image against its definition worked out pixel by pixel: each pixel's field
// point on its own in float, its patient point sampled with DICOMVolume::sample and
// windowed with DICOMWindow::normalized. On a grid laid along the patient axes (each plane
// then runs along rows of voxels, through the slices, or at one column of voxels), on an
// oblique grid with missing voxels and on the teaching study, for the three planes and a
// finding's plane, under a linear and a sigmoid window, plain and inverted.
//
// The section steps the voxel coordinates of its plane in double. Where the definition's
// float field points are exact (an untilted plane with a pixel of a power-of-two fraction of
// a millimetre, as the default radius of 54 mm gives) the two images are the same bytes.
// Elsewhere each float field point lies up to about 1e-6 mm off the plane, and a sample
// that close to the edge between two grey levels can fall on the other side of it: a level
// apart, at a few pixels of an image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/reconstruction/field_volumes.h"
#include "field/field_preparation.h"
#include "field/field_settings.h"
#include "support/cancelled.h"
#include "support/teaching_study.h"
#include "support/test_folder.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

/// The section as its rules state it, one pixel at a time.
std::vector<std::uint8_t> sectionByDefinition(const FieldSettings& request, const DICOMVolume& volume,
                                              const DICOMWindow& window) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kFieldSectionSize) * kFieldSectionSize * 4, 0);
    const FieldMatrix basis = request.basis();
    const FieldVector u = basis.columns[0], v = basis.columns[1], n = basis.columns[2];
    const float s = static_cast<float>(2 * request.radius) / kFieldSectionSize;
    const float d = static_cast<float>(request.depth);
    for (int r = 0; r < kFieldSectionSize; ++r) {
        const FieldVector rowOrigin = v * (s * (191.5f - static_cast<float>(r))) + n * d;
        for (int k = 0; k < kFieldSectionSize; ++k) {
            const FieldVector p = rowOrigin + u * (s * (static_cast<float>(k) + 0.5f - 192));
            const std::optional<float> value = volume.sample(patientPoint(p, request.center));
            if (!value || !std::isfinite(*value)) continue;
            double g = window.normalized(*value);
            if (volume.monochrome1) g = 1 - g;
            const double scaled = g * 255;
            const std::uint8_t grey = !(scaled > 0) ? 0 : scaled >= 255 ? 255 : static_cast<std::uint8_t>(scaled);
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(r) * kFieldSectionSize + k) * 4];
            pixel[0] = pixel[1] = pixel[2] = grey;
            pixel[3] = 255;
        }
    }
    return pixels;
}

struct SectionPlane {
    std::string name;
    DICOMPlane plane = DICOMPlane::coronal;
    bool finding = false;  ///< the plane of a tilted contour instead of `plane`
};

const SectionPlane kPlanes[] = {{"axial", DICOMPlane::axial},
                                {"coronal", DICOMPlane::coronal},
                                {"sagittal", DICOMPlane::sagittal},
                                {"finding", DICOMPlane::coronal, true}};

/// A request for `plane` through `center`, `depth` mm off it; the finding is a contour
/// round the centre.
FieldSettings sectionRequest(const SectionPlane& plane, const DICOMVector& center, double radius, double depth) {
    FieldSettings request;
    request.visible = {};
    request.slice = true;
    request.center = center;
    request.radius = radius;
    request.depth = depth;
    request.plane = plane.plane;
    if (plane.finding) {
        request.findingSection = true;
        const DICOMVector a{6, 2, -3}, b{-1, 5, 4};  // the contour's plane, tilted about all three axes
        request.finding =
            MRIFinding::build("series", {center - a - b, center + a - b, center + a * 1.5 + b, center - a + b});
    }
    return request;
}

/// Pixels whose RGBA differ, and the largest difference of a grey level among those
/// both show.
struct SectionDifference {
    int pixels = 0;
    int shownByOne = 0;
    int largestGrey = 0;
};

SectionDifference difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    SectionDifference found;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2] && a[i + 3] == b[i + 3]) continue;
        ++found.pixels;
        if (a[i + 3] != b[i + 3])
            ++found.shownByOne;
        else
            found.largestGrey = std::max(found.largestGrey, std::abs(int(a[i]) - int(b[i])));
    }
    return found;
}

/// The most pixels of one image that the definition's rounding of its field points may
/// put a grey level off; none may differ in whether it is shown.
constexpr int kRoundedPixels = 10;

struct SectionWindow {
    std::string name;
    DICOMWindow window;
};

/// Compares fieldSection with the definition for every plane and window, plain and
/// inverted; the untilted planes byte for byte when `exactPlanes`.
void expectDefinition(const DICOMVolume& plain, const DICOMVector& center, double radius, double depth,
                      const std::vector<SectionWindow>& windows, bool exactPlanes) {
    DICOMVolume inverted = plain;
    inverted.monochrome1 = !plain.monochrome1;
    for (const SectionPlane& plane : kPlanes)
        for (const SectionWindow& window : windows)
            for (const DICOMVolume* volume : {&plain, static_cast<const DICOMVolume*>(&inverted)}) {
                SCOPED_TRACE(plane.name + ", " + window.name + (volume->monochrome1 ? ", MONOCHROME1" : ""));
                const FieldSettings request = sectionRequest(plane, center, radius, depth);
                const std::vector<std::uint8_t> ours = fieldSection(request, *volume, window.window);
                const std::vector<std::uint8_t> expected = sectionByDefinition(request, *volume, window.window);
                ASSERT_EQ(ours.size(), expected.size());
                const SectionDifference found = difference(ours, expected);
                if (exactPlanes && !plane.finding) {
                    EXPECT_EQ(found.pixels, 0) << found.shownByOne << " shown by one only, grey levels up to "
                                               << found.largestGrey << " apart";
                } else {
                    EXPECT_EQ(found.shownByOne, 0);
                    EXPECT_LE(found.largestGrey, 1);
                    EXPECT_LE(found.pixels, kRoundedPixels);
                }
            }
}

TEST(FieldSection, AlongThePatientAxesEveryPixelIsItsDefinition) {
    // 1 × 1.25 × 2 mm voxels stacked in axial slices and in sagittal ones, the section
    // reaching past every side of the grid.
    const struct {
        std::string name;
        FieldAxes axes;
    } grids[] = {{"axial slices", {{-14, -16, -20}, {1, 0, 0}, {0, 1.25, 0}, {0, 0, 2}}},
                 {"sagittal slices", {{-20, -14, 16}, {0, 1, 0}, {0, 0, -1.25}, {2, 0, 0}}}};
    for (const auto& grid : grids) {
        SCOPED_TRACE(grid.name);
        const DICOMVolume volume = fieldVolume(
            29, 27, 21,
            [](int x, int y, int z) { return static_cast<float>(37 * x - 11 * y + 3 * z * z + 5 * ((x * y) % 7)); },
            grid.axes);
        expectDefinition(volume, {0.3, -1.1, 2.7}, 24, 1.5,
                         {{"linear", DICOMWindow{900, 2400}}, {"sigmoid", DICOMWindow{900, 2400, true}}}, true);
    }
}

TEST(FieldSection, OnAnObliqueGridWithMissingVoxelsEveryPixelIsItsDefinition) {
    const DICOMVector x = DICOMVector{0.96, 0.2, -0.19}.unit() * 0.8;
    const DICOMVector y = DICOMVector{-0.18, 0.97, 0.15}.unit() * 0.9;
    const DICOMVector z = DICOMVector{0.2, -0.1, 0.97}.unit() * 2.5;
    const float missing = std::numeric_limits<float>::quiet_NaN();
    const DICOMVolume volume = fieldVolume(
        40, 36, 14,
        [&](int i, int j, int k) {
            if ((i * 7 + j * 3 + k) % 23 == 0) return missing;
            return static_cast<float>(400 * std::sin(0.4 * i) + 9 * j * j - 60 * k + 13 * ((i + j * k) % 5));
        },
        {{-15, -17, -16}, x, y, z});
    // A radius of 17.3 mm: pixels of 0.0901… mm, whose float field points are rounded.
    expectDefinition(volume, {1.7, 0.4, -2.2}, 17.3, -2.5,
                     {{"linear", DICOMWindow{200, 1500}}, {"sigmoid", DICOMWindow{200, 1500, true}}}, false);
}

class FieldSectionTeachingStudy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::optional<DICOMVolume> built = teachingStudyVolume(VARNHOLT_BUNDLE_DIR, TestFolder("teaching-study")))
            volume = new DICOMVolume(std::move(*built));
    }
    static void TearDownTestSuite() { delete volume; }
    void SetUp() override { ASSERT_NE(volume, nullptr); }

    static inline DICOMVolume* volume = nullptr;
};

TEST_F(FieldSectionTeachingStudy, EveryPixelIsItsDefinition) {
    const DICOMWindow& study = volume->defaultWindow;
    expectDefinition(*volume, volume->center() + DICOMVector{3.4, -7.9, 12.6}, 54, 6,
                     {{"the study's", study}, {"sigmoid", DICOMWindow{study.center, study.width, true}}}, true);
}

TEST(FieldSection, EndsWithCancelledWhenStopped) {
    std::stop_source stop;
    stop.request_stop();
    const DICOMVolume volume = fieldVolume(4, 4, 4, [](int x, int, int) { return static_cast<float>(x); });
    EXPECT_THROW(fieldSection(sectionRequest(kPlanes[0], {1, 1, 1}, 5, 0), volume, DICOMWindow{2, 4}, stop.get_token()),
                 Cancelled);
}

}  // namespace

}  // namespace varnholt
