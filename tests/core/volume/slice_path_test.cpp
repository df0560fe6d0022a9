// Slice paths: how far an MPR plane may move along its normal and stay inside the volume.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "volume/dicom_slice_path.h"
#include "reslice_volumes.h"

namespace varnholt {

namespace {

/// 5 × 5 unit voxels over 40 slices 2 mm apart (z = 0 … 78 mm).
const DICOMVolume& stackVolume() {
    // Built once and kept for the whole run, so the cases can hold pointers to it.
    static const DICOMVolume volume = gridVolume(GridVolume{5, 5, 40, {}, {1, 0, 0}, {0, 1, 0}, 1, 1, 2, {}},
                                                 [](int x, int y, int z) { return static_cast<float>(x + y + z); });
    return volume;
}

/// 11 unit voxels along every axis.
const DICOMVolume& cubeVolume() {
    // Voxel centres run from 0 to 10 along each axis, which puts the middle at (5, 5, 5).
    static const DICOMVolume volume = unitVolume(11, 11, 11, [](int, int, int) { return 1.0f; });
    return volume;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// The range holds offsets in mm from the crosshair along the normal. It need not contain 0: a
// crosshair at z = 100 gives −100 to −22, as the slices at 0 and 78 both lie behind it. Sideways,
// though, the crosshair must be inside the volume.
TEST(DICOMSlicePathTest, RangeKeepsThePlaneInsideTheAllowedSlices) {
    struct Case {
        const char* name;
        const DICOMVolume* volume;
        DICOMPlane plane;
        DICOMVector crosshair;
        double yaw, pitch;
        // Both ends are included and clipped to the volume; with no value all slices are allowed.
        // A reversed range, or one wholly past the last slice, leaves no path.
        std::optional<DICOMSliceRange> sourceSlices;
        std::optional<DICOMSlicePath::Range> expected;  // none: no path
    };
    const DICOMVolume* stack = &stackVolume();
    const DICOMVolume* cube = &cubeVolume();
    // The cube's middle is 5 mm from its faces, so a normal at 45° between two axes leaves it
    // after 5 × √2, about 7.07 mm.
    const double diagonal = 5 * std::sqrt(2.0);
    // Source slices 3 to 5 lie at z = 6 to 10, which from a crosshair at z = 20 is −14 to −10. The
    // border tolerance counts in index units: 1e-7 mm past the last slice is 5e-8 of a 2 mm step
    // and is accepted, while 2e-7 of a 1 mm column is too far.
    const Case cases[] = {
        {"axial through slice 10", stack, DICOMPlane::axial, {2, 2, 20}, 0, 0, std::nullopt, {{-20, 58}}},
        {"source slices 3…5", stack, DICOMPlane::axial, {2, 2, 20}, 0, 0, DICOMSliceRange{3, 5}, {{-14, -10}}},
        {"source slices 7…5", stack, DICOMPlane::axial, {2, 2, 20}, 0, 0, DICOMSliceRange{7, 5}, std::nullopt},
        {"source slices beyond both ends",
         stack,
         DICOMPlane::axial,
         {2, 2, 20},
         0,
         0,
         DICOMSliceRange{-5, 100},
         {{-20, 58}}},
        {"source slices past the last",
         stack,
         DICOMPlane::axial,
         {2, 2, 20},
         0,
         0,
         DICOMSliceRange{50, 60},
         std::nullopt},
        {"crosshair outside in x", stack, DICOMPlane::axial, {10, 2, 20}, 0, 0, std::nullopt, std::nullopt},
        {"crosshair outside along the normal",
         stack,
         DICOMPlane::axial,
         {2, 2, 100},
         0,
         0,
         std::nullopt,
         {{-100, -22}}},
        {"coronal moves along y", stack, DICOMPlane::coronal, {2, 1, 20}, 0, 0, std::nullopt, {{-1, 3}}},
        {"sagittal moves along x", stack, DICOMPlane::sagittal, {3, 1, 20}, 0, 0, std::nullopt, {{-3, 1}}},
        {"axial tilted 45° in yaw", cube, DICOMPlane::axial, {5, 5, 5}, 45, 0, std::nullopt, {{-diagonal, diagonal}}},
        {"yaw 405° is yaw 45°", cube, DICOMPlane::axial, {5, 5, 5}, 405, 0, std::nullopt, {{-diagonal, diagonal}}},
        {"NaN yaw", stack, DICOMPlane::axial, {2, 2, 20}, kNotANumber, 0, std::nullopt, std::nullopt},
        {"infinite pitch", stack, DICOMPlane::axial, {2, 2, 20}, 0, -kInfinity, std::nullopt, std::nullopt},
        {"infinite crosshair", stack, DICOMPlane::axial, {2, kInfinity, 20}, 0, 0, std::nullopt, std::nullopt},
        // Within 1e-7 index units of a border the crosshair is moved onto it.
        {"just past the last slice", stack, DICOMPlane::axial, {2, 2, 78 + 1e-7}, 0, 0, std::nullopt, {{-78, 0}}},
        {"just before column 0", stack, DICOMPlane::axial, {-5e-8, 2, 20}, 0, 0, std::nullopt, {{-20, 58}}},
        {"too far before column 0", stack, DICOMPlane::axial, {-2e-7, 2, 20}, 0, 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DICOMSlicePath> path =
            slicePath(*c.volume, c.plane, c.crosshair, c.yaw, c.pitch, c.sourceSlices);
        ASSERT_EQ(path.has_value(), c.expected.has_value());
        if (!path) continue;
        EXPECT_NEAR(path->range.lower, c.expected->lower, 1e-9);
        EXPECT_NEAR(path->range.upper, c.expected->upper, 1e-9);
        // The crosshair comes back as it was passed in, even where the range was worked out from a
        // position moved onto the border.
        EXPECT_EQ(path->crosshair, c.crosshair);
        // Unit length is what makes the offsets millimetres.
        EXPECT_NEAR(path->normal.length(), 1, 1e-12);
    }
}

// Without the move onto the border the upper end would be about −1e-7, and the plane could not
// rest at its starting offset of 0.
TEST(DICOMSlicePathTest, SnappedBorderIsExact) {
    const auto path = slicePath(stackVolume(), DICOMPlane::axial, {2, 2, 78 + 1e-7}, 0, 0);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->range.upper, 0);
    EXPECT_EQ(path->normal, DICOMVector(0, 0, 1));
}

TEST(DICOMSlicePathTest, FractionAndPoints) {
    // The fraction tells where offset 0 lies in the range: (0 + 20) / 80 = 0.25. A range without
    // length gives 0.5 instead of dividing by zero, and a range that does not reach 0 gives its
    // nearer end, 0 or 1.
    const DICOMSlicePath path{{1, 2, 3}, {0, 0, 1}, {-20, 60}};
    EXPECT_EQ(path.fraction(), 0.25);
    EXPECT_EQ((DICOMSlicePath{{}, {0, 0, 1}, {4, 4}}).fraction(), 0.5);
    EXPECT_EQ((DICOMSlicePath{{}, {0, 0, 1}, {5, 10}}).fraction(), 0);
    EXPECT_EQ((DICOMSlicePath{{}, {0, 0, 1}, {-10, -5}}).fraction(), 1);

    struct OffsetCase {
        double offset;
        DICOMVector expected;
    };
    // Finite offsets are clamped before they are added to the crosshair: −100 becomes −20, so z =
    // 3 − 20 = −17, and 100 becomes 60, so z = 63.
    const OffsetCase offsets[] = {
        {10, {1, 2, 13}},       {-100, {1, 2, -17}},     {100, {1, 2, 63}},
        {kInfinity, {1, 2, 3}}, {-kInfinity, {1, 2, 3}}, {kNotANumber, {1, 2, 3}},
    };
    for (const OffsetCase& c : offsets) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(path.pointAtOffset(c.offset), c.expected);
    }
    // A non-finite offset counts as 0, which is then clamped into a range without it.
    EXPECT_EQ((DICOMSlicePath{{0, 0, 0}, {0, 0, 1}, {2, 4}}).pointAtOffset(kInfinity), DICOMVector(0, 0, 2));

    struct FractionCase {
        double fraction;
        DICOMVector expected;
    };
    // A fraction of 0.5 is offset −20 + 0.5 × 80 = 20, so z = 23. Finite fractions outside 0 to 1
    // are clamped to the ends, but infinity returns to the crosshair and not to the upper end.
    const FractionCase fractions[] = {
        {0, {1, 2, -17}}, {1, {1, 2, 63}},          {0.5, {1, 2, 23}},      {-3, {1, 2, -17}},
        {7, {1, 2, 63}},  {kNotANumber, {1, 2, 3}}, {kInfinity, {1, 2, 3}},
    };
    for (const FractionCase& c : fractions) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(path.pointAtFraction(c.fraction), c.expected);
    }
}

}  // namespace varnholt
