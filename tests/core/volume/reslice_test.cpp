// Reslicing a volume onto straight and tilted planes, as single slices and slabs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_error.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"
#include "volume/dicom_plane.h"
#include "volume/dicom_projection.h"
#include "volume/dicom_reslice.h"
#include "reslice_volumes.h"

namespace varnholt {

namespace {

constexpr double kPi = 3.141592653589793;

// The pixels are stored row by row, so (x, y) is at y × width + x. Nothing checks the range:
// callers must keep x and y inside the image, and values must be set.
float at(const DICOMReslice& r, int x, int y) {
    return (*r.image.values)[static_cast<size_t>(y) * static_cast<size_t>(r.image.width) + static_cast<size_t>(x)];
}

// Each component is compared on its own with an absolute tolerance. EXPECT rather than ASSERT lets
// one run report all the components that are off.
void expectNear(DICOMVector actual, DICOMVector expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Turns a refusal into a value that can be compared: the text of the DICOMError, or an empty
// string when the call returns normally. Only DICOMError is caught here, so an exception of an
// unrelated type still reaches the test and fails it.
std::string failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "";
}

// A row runner with the signature reslice expects for its last argument. It runs the rows in
// ascending order on the calling thread, which gives the reference result for the parallel
// comparison and a predictable order for the stop test.
void serialRows(int rows, std::stop_token stop, const std::function<void(int)>& body) {
    for (int row = 0; row < rows; ++row) {
        // The token is checked before each row, so a stop requested during row k keeps row k + 1
        // from starting. Row k itself ends early only if its body looks at the token.
        throwIfStopped(stop);
        body(row);
    }
}

/// 101 × 51 unit voxels over 5 slices: 100 mm across x, 50 mm across y, 4 mm deep.
const DICOMVolume& boxVolume() {
    // Built on the first call and then shared by the tests, hence const. The value spells out the
    // voxel: x stays below 1000 and 1000·y below 100000, so 202001 can only be voxel (1, 2, 2).
    // The largest value, 450100, is below 2^24 and therefore exact in a float.
    static const DICOMVolume volume =
        unitVolume(101, 51, 5, [](int x, int y, int z) { return static_cast<float>(x + 1000 * y + 100000 * z); });
    return volume;
}

/// 9 × 9 × 40 unit voxels whose value is the slice index z.
const DICOMVolume& depthVolume() {
    // With the value equal to z, a linear blend between two slices equals the depth of the sample
    // itself, so an expected result can be read directly as a position in mm.
    static const DICOMVolume volume = unitVolume(9, 9, 40, [](int, int, int z) { return static_cast<float>(z); });
    return volume;
}

}  // namespace

TEST(DICOMPlaneTest, VocabularyAndOrder) {
    struct Case {
        DICOMPlane plane;
        const char* raw;
        const char* latinName;
        int axisIndex;
        DICOMVector u, v;
    };
    // The rows stand in the order of kAllDICOMPlanes, because the loop uses the row number as the
    // index into that array. Reordering either one breaks the test.
    const Case cases[] = {
        {DICOMPlane::axial, "Аксиальная", "Planum transversum", 2, {1, 0, 0}, {0, 1, 0}},
        {DICOMPlane::coronal, "Фронтальная", "Planum coronale", 1, {1, 0, 0}, {0, 0, -1}},
        {DICOMPlane::sagittal, "Сагиттальная", "Planum sagittale", 0, {0, 1, 0}, {0, 0, -1}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(kAllDICOMPlanes[i], c.plane);
        EXPECT_EQ(rawValue(c.plane), c.raw);
        EXPECT_EQ(latin(c.plane), c.latinName);
        EXPECT_EQ(axis(c.plane), c.axisIndex);
        EXPECT_EQ(planeU(c.plane), c.u);
        EXPECT_EQ(planeV(c.plane), c.v);
        EXPECT_EQ(dicomPlane(c.raw), c.plane);
    }
    // The lookup from text wants the exact raw value: neither the English enumerator name nor a
    // trailing space is accepted, and the answer is nullopt rather than a default plane.
    EXPECT_EQ(dicomPlane("axial"), std::nullopt);
    EXPECT_EQ(dicomPlane("Аксиальная "), std::nullopt);

    // As with the planes, the position in this list is also the expected position in
    // kAllDICOMProjections.
    const char* projections[] = {"Срез", "MIP", "MinIP", "Среднее"};
    for (size_t i = 0; i < std::size(projections); ++i) {
        EXPECT_EQ(rawValue(kAllDICOMProjections[i]), projections[i]);
        EXPECT_EQ(dicomProjection(projections[i]), kAllDICOMProjections[i]);
    }
    // Case matters as well: "MIP" is known, "mip" is not.
    EXPECT_EQ(dicomProjection("mip"), std::nullopt);
}

// One call per case with a single bad argument, or a combination that shows which check comes
// first. The three texts differ, so a case also proves which check refused the call.
TEST(DICOMResliceTest, RefusesBadArguments) {
    const std::string arguments = "Проверьте размер реконструкции, координаты, угол и толщину слоя";
    const std::string orientation = "Некорректная ориентация реконструкции";
    const std::string range = "Координаты среза вне числового диапазона";
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // The smallest positive double. That it is accepted while 0 is refused shows that the
    // thickness limit is strictly greater than zero, with no hidden minimum.
    const double subnormal = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* name;
        DICOMProjection projection;
        DICOMVector crosshair;
        double thickness, yaw, pitch;
        int resolution;
        std::string message;  // empty: accepted
    };
    // Resolutions 1 and 2, and 4096 and 4097, bracket the accepted range from both sides.
    // Thickness is validated for a plain slice too, although a slice does not use it. With a NaN
    // in both crosshair and yaw the argument text wins, so that check precedes the angles. In the
    // last case each coordinate is finite, below about 1.797e308, and passes the first check; only
    // the arithmetic on the tilted plane overflows.
    const Case cases[] = {
        {"resolution 1", DICOMProjection::slice, {50, 25, 2}, 1, 0, 0, 1, arguments},
        {"resolution 4097", DICOMProjection::slice, {50, 25, 2}, 1, 0, 0, 4097, arguments},
        {"resolution 2", DICOMProjection::slice, {50, 25, 2}, 1, 0, 0, 2, ""},
        {"resolution 4096", DICOMProjection::slice, {50, 25, 2}, 1, 0, 0, 4096, ""},
        {"thickness 0, slice", DICOMProjection::slice, {50, 25, 2}, 0, 0, 0, 16, arguments},
        {"thickness 0, MIP", DICOMProjection::mip, {50, 25, 2}, 0, 0, 0, 16, arguments},
        {"negative thickness", DICOMProjection::average, {50, 25, 2}, -1, 0, 0, 16, arguments},
        {"NaN thickness", DICOMProjection::mip, {50, 25, 2}, nan, 0, 0, 16, arguments},
        {"infinite thickness", DICOMProjection::mip, {50, 25, 2}, inf, 0, 0, 16, arguments},
        {"subnormal thickness, slice", DICOMProjection::slice, {50, 25, 2}, subnormal, 0, 0, 16, ""},
        {"subnormal thickness, MIP", DICOMProjection::mip, {50, 25, 2}, subnormal, 0, 0, 16, ""},
        {"NaN crosshair", DICOMProjection::slice, {50, nan, 2}, 1, 0, 0, 16, arguments},
        {"infinite crosshair", DICOMProjection::slice, {50, 25, -inf}, 1, 0, 0, 16, arguments},
        {"NaN crosshair before a NaN angle", DICOMProjection::slice, {nan, 25, 2}, 1, nan, 0, 16, arguments},
        {"NaN yaw", DICOMProjection::slice, {50, 25, 2}, 1, nan, 0, 16, orientation},
        {"infinite pitch", DICOMProjection::slice, {50, 25, 2}, 1, 0, inf, 16, orientation},
        {"origin overflows", DICOMProjection::slice, {1.7e308, -1.7e308, 1.7e308}, 1, 45, 45, 16, range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted call yields an empty string, so one comparison covers both outcomes and a
        // wrong refusal prints its text.
        EXPECT_EQ(failure([&] {
                      reslice(boxVolume(), DICOMPlane::axial, c.crosshair, c.projection, c.thickness, c.yaw, c.pitch,
                              c.resolution);
                  }),
                  c.message);
    }
}

// The resolution counts the pixels along the longer side. 201 pixels span 100 mm in 200 steps, so
// the step is 0.5 mm, and the 50 mm side needs 50 / 0.5 + 1 = 101 rows.
TEST(DICOMResliceTest, SizesThePlaneToTheVolumeBox) {
    const DICOMVolume& volume = boxVolume();
    const DICOMReslice r = reslice(volume, DICOMPlane::axial, {50, 25, 2}, DICOMProjection::slice, 1, 0, 0, 201);
    EXPECT_EQ(r.step, 0.5);
    EXPECT_EQ(r.image.width, 201);
    EXPECT_EQ(r.image.height, 101);
    EXPECT_EQ(r.image.components, 1);
    // Fatal, because the next line and the pixel checks below dereference the pointer.
    ASSERT_TRUE(r.image.values);
    EXPECT_EQ(r.image.values->size(), 201u * 101u);
    EXPECT_EQ(r.image.columnSpacing, 0.5);
    EXPECT_EQ(r.image.rowSpacing, 0.5);
    EXPECT_TRUE(r.image.calibrated);
    EXPECT_FALSE(r.image.geometry);
    EXPECT_EQ(r.image.defaultWindow, std::optional<DICOMWindow>(volume.defaultWindow));
    EXPECT_EQ(r.image.units, volume.units);
    EXPECT_EQ(r.image.monochrome1, volume.monochrome1);
    EXPECT_EQ(r.image.colorMaximum, 255);
    // Pixel (0, 0) lies on the first voxel of the row and column axes, while z comes from the
    // crosshair.
    expectNear(r.origin, {0, 0, 2});
    EXPECT_EQ(r.u, DICOMVector(1, 0, 0));
    EXPECT_EQ(r.v, DICOMVector(0, 1, 0));
    EXPECT_EQ(r.normal(), DICOMVector(0, 0, 1));

    // Pixel (2, 4) is voxel (1, 2) of slice 2; point and pixel are inverse to each other.
    EXPECT_EQ(at(r, 2, 4), 1 + 2000 + 200000);
    expectNear(r.point(2, 4), {1, 2, 2});
    // The point lies 5 mm off the plane at z = 2, yet gives the same pixel as (1, 2, 2): pixel()
    // drops the part along the normal. Here 1 / 0.5 = 2 and 2 / 0.5 = 4.
    const auto [x, y] = r.pixel({1, 2, 7});
    EXPECT_NEAR(x, 2, 1e-12);
    EXPECT_NEAR(y, 4, 1e-12);
}

TEST(DICOMResliceTest, UntiltedPlanesShowTheVoxelsInTheirOrientation) {
    // At one pixel per voxel, each untilted plane reproduces voxels exactly; coronal and
    // sagittal rows run from the top of the volume (highest z) down.
    const DICOMVolume volume =
        unitVolume(7, 6, 5, [](int x, int y, int z) { return static_cast<float>(x + 10 * y + 100 * z); });
    struct Case {
        DICOMPlane plane;
        DICOMVector crosshair;
        int resolution, width, height;
        std::function<float(int x, int y)> expected;
    };
    // The resolution of each case is the voxel count of the longer side, which makes the step
    // exactly 1 mm: 6 mm over 6 steps for 7 pixels, 5 mm over 5 for the sagittal plane. The
    // crosshair fixes the remaining index, such as y = 4, which adds 40 in the coronal case. Row 0
    // there reads z = 4, so pixel (2, 0) is 2 + 40 + 400 = 442.
    const Case cases[] = {
        {DICOMPlane::axial, {3, 3, 2}, 7, 7, 6, [](int x, int y) { return float(x + 10 * y + 200); }},
        {DICOMPlane::coronal, {3, 4, 2}, 7, 7, 5, [](int x, int y) { return float(x + 40 + 100 * (4 - y)); }},
        {DICOMPlane::sagittal, {1, 3, 2}, 6, 6, 5, [](int x, int y) { return float(1 + 10 * x + 100 * (4 - y)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.plane)));
        const DICOMReslice r = reslice(volume, c.plane, c.crosshair, DICOMProjection::slice, 1, 0, 0, c.resolution);
        EXPECT_EQ(r.step, 1);
        // Both sizes must be right before the loop, which indexes the image by the expected width
        // and height.
        ASSERT_EQ(r.image.width, c.width);
        ASSERT_EQ(r.image.height, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) ASSERT_EQ(at(r, x, y), c.expected(x, y)) << x << "," << y;
    }
}

TEST(DICOMResliceTest, TiltedAxesFollowYawThenPitch) {
    // R = Ry(yaw)·Rx(pitch) applied to the unit axes, computed here by matrix product.
    const double yaw = 30, pitch = 20;
    const double p = yaw * kPi / 180, t = pitch * kPi / 180;
    const auto rotate = [&](DICOMVector e) {
        // Pitch about x is applied first, then yaw about y, and the order shows in the result. For
        // the z axis it gives about (0.470, -0.342, 0.814); the reverse order would give (0.5,
        // -0.296, 0.814).
        const DICOMVector rx(e.x, e.y * std::cos(t) - e.z * std::sin(t), e.y * std::sin(t) + e.z * std::cos(t));
        return DICOMVector(rx.x * std::cos(p) + rx.z * std::sin(p), rx.y, -rx.x * std::sin(p) + rx.z * std::cos(p));
    };
    const DICOMVector e1 = rotate({1, 0, 0}), e2 = rotate({0, 1, 0}), e3 = rotate({0, 0, 1});
    struct Case {
        DICOMPlane plane;
        DICOMVector u, v, normal;
    };
    // The untilted u and v of each plane, rotated. The normal is always u × v: for the coronal
    // plane e1 × -e3 = e2.
    const Case cases[] = {
        {DICOMPlane::axial, e1, e2, e3},
        {DICOMPlane::coronal, e1, e3 * -1, e2},
        {DICOMPlane::sagittal, e2, e3 * -1, e1 * -1},  // u × v points against the path normal R·e1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.plane)));
        const DICOMReslice r = reslice(boxVolume(), c.plane, {50, 25, 2}, DICOMProjection::slice, 1, yaw, pitch, 32);
        expectNear(r.u, c.u);
        expectNear(r.v, c.v);
        expectNear(r.normal(), c.normal);
        // The plane passes through the crosshair.
        EXPECT_NEAR((DICOMVector(50, 25, 2) - r.origin).dot(r.normal()), 0, 1e-9);
    }
}

TEST(DICOMResliceTest, AnglesAreReducedByWholeTurns) {
    const DICOMVolume& volume = boxVolume();
    // 370 - 360 and -350 + 360 are both 10. Bitwise equality needs the turns removed before sine
    // and cosine are taken; the sine of 370° computed directly may differ in its last bits.
    const DICOMReslice a = reslice(volume, DICOMPlane::coronal, {40, 20, 2}, DICOMProjection::mip, 2, 370, -350, 48);
    const DICOMReslice b = reslice(volume, DICOMPlane::coronal, {40, 20, 2}, DICOMProjection::mip, 2, 10, 10, 48);
    EXPECT_EQ(a.origin, b.origin);
    EXPECT_EQ(a.u, b.u);
    EXPECT_EQ(a.v, b.v);
    // Fatal, because memcmp below reads the same number of bytes from both buffers.
    ASSERT_EQ(a.image.values->size(), b.image.values->size());
    // Comparing bytes also works for missing pixels: a NaN is unequal to itself under ==, but
    // identical bits match.
    EXPECT_EQ(std::memcmp(a.image.values->data(), b.image.values->data(), a.image.values->size() * sizeof(float)), 0);
}

// The volume ends at z = 4 and the plane lies at z = 30. That is no error: the image still gets
// its size, and its pixels are NaN.
TEST(DICOMResliceTest, CrosshairOutsideAlongTheNormalGivesMissingPixels) {
    const DICOMReslice r = reslice(boxVolume(), DICOMPlane::axial, {50, 25, 30}, DICOMProjection::slice, 1, 0, 0, 64);
    // Without this an empty image would pass the loop below without testing anything.
    ASSERT_GT(r.image.values->size(), 0u);
    for (float value : *r.image.values) ASSERT_TRUE(std::isnan(value));
}

TEST(DICOMResliceTest, SlabsCombineTheValidSamplesAcrossTheThickness) {
    // Values equal the slice index; the crosshair is at slice 10 of 40 (slice step 1 mm).
    // Thickness 3 gives seven samples at 8.5 … 11.5; thickness 1000 is limited to 129
    // samples 7.8125 mm apart, of which z = 2.1875, 10, 17.8125, 25.625, 33.4375 are inside.
    // Squared values pin the number of samples of the mean: (72.5 + 81 + 90.5 + 100 +
    // 110.5 + 121 + 132.5) / 7 on the linear blend of z².
    const DICOMVolume& depth = depthVolume();
    // On the plain depth volume the samples lie evenly around the crosshair, so their mean is 10
    // whatever their number. Squaring removes that symmetry.
    const DICOMVolume squared = unitVolume(9, 9, 40, [](int, int, int z) { return static_cast<float>(z * z); });
    struct Case {
        const char* name;
        const DICOMVolume* volume;
        DICOMProjection projection;
        double crosshairZ, thickness;
        float expected;  // NaN: no valid sample
    };
    // The edge cases place the slab so that one end just reaches the volume, z = 0 … 39. Crosshair
    // -1.5 with 3 mm samples -3 … 0, where only z = 0 counts; at -1.6 the last sample is at -0.1
    // and nothing is left. Likewise 40.5 starts at 39, and 41 with 1.8 mm starts at 40.1.
    const Case cases[] = {
        {"MIP of 3 mm", &depth, DICOMProjection::mip, 10, 3, 11.5f},
        {"MinIP of 3 mm", &depth, DICOMProjection::minip, 10, 3, 8.5f},
        {"average of 3 mm", &depth, DICOMProjection::average, 10, 3, 10.0f},
        {"average of 3 mm on z²", &squared, DICOMProjection::average, 10, 3, static_cast<float>(708.0 / 7)},
        {"MIP of 1000 mm", &depth, DICOMProjection::mip, 10, 1000, 33.4375f},
        {"MinIP of 1000 mm", &depth, DICOMProjection::minip, 10, 1000, 2.1875f},
        {"average of 1000 mm", &depth, DICOMProjection::average, 10, 1000, 17.8125f},
        {"one sample inside", &depth, DICOMProjection::mip, -1.5, 3, 0.0f},
        {"one sample inside, MinIP", &depth, DICOMProjection::minip, 40.5, 3, 39.0f},
        {"every sample outside", &depth, DICOMProjection::mip, -1.6, 3, kMissingValue},
        {"every sample outside, average", &depth, DICOMProjection::average, 41, 1.8, kMissingValue},
        {"slice ignores the thickness", &depth, DICOMProjection::slice, 10, 1000, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nine pixels over nine voxels put each pixel on a voxel centre, so only the depth
        // direction is interpolated.
        const DICOMReslice r =
            reslice(*c.volume, DICOMPlane::axial, {4, 4, c.crosshairZ}, c.projection, c.thickness, 0, 0, 9);
        ASSERT_EQ(r.image.width, 9);
        ASSERT_EQ(r.image.height, 9);
        for (float value : *r.image.values) {
            // NaN needs a branch of its own because it compares unequal to everything, itself
            // included.
            if (std::isnan(c.expected))
                ASSERT_TRUE(std::isnan(value)) << value;
            else
                ASSERT_FLOAT_EQ(value, c.expected);
        }
    }
}

TEST(DICOMResliceTest, SlabsSkipMissingSamples) {
    // Slice 10 is missing: a MIP across it still sees its neighbours, a single slice on it is missing.
    const DICOMVolume volume =
        unitVolume(5, 5, 20, [](int, int, int z) { return z == 10 ? kMissingValue : static_cast<float>(z); });
    // The 4 mm slab spans z = 8 … 12, and its ends fall on whole slices away from the gap, so the
    // extremes are exactly 12 and 8.
    const DICOMReslice mip = reslice(volume, DICOMPlane::axial, {2, 2, 10}, DICOMProjection::mip, 4, 0, 0, 5);
    const DICOMReslice minip = reslice(volume, DICOMPlane::axial, {2, 2, 10}, DICOMProjection::minip, 4, 0, 0, 5);
    const DICOMReslice slice = reslice(volume, DICOMPlane::axial, {2, 2, 10}, DICOMProjection::slice, 4, 0, 0, 5);
    EXPECT_EQ(at(mip, 2, 2), 12);
    EXPECT_EQ(at(minip, 2, 2), 8);
    EXPECT_TRUE(std::isnan(at(slice, 2, 2)));
}

TEST(DICOMResliceTest, ParallelRowsGiveTheSerialResultBitForBit) {
    // A deliberately awkward grid: in-plane axes turned but still perpendicular unit vectors,
    // three different spacings and an origin away from zero.
    const DICOMVolume volume =
        gridVolume(GridVolume{23, 19, 14, {-7.5, 3.25, 11}, {0.8, 0.6, 0}, {-0.6, 0.8, 0}, 0.9, 0.7, 1.6, {}},
                   [](int x, int y, int z) {
                       // Scatters missing voxels through the volume, for example (0, 0, 0) and (4,
                       // 0, 1), where the sum is 0 and 29. The comparison thus covers pixels with
                       // some samples missing.
                       if ((x * 7 + y * 3 + z) % 29 == 0) return kMissingValue;
                       return std::sin(x * 0.7f) * 100 + std::cos(y * 1.3f) * 50 + static_cast<float>(z * z);
                   });
    // Moved off the centre by uneven amounts so that samples fall between voxels and rounding has
    // a chance to differ.
    const DICOMVector crosshair = volume.center() + DICOMVector(1.3, -0.7, 2.1);
    for (DICOMProjection projection : kAllDICOMProjections) {
        for (DICOMPlane plane : kAllDICOMPlanes) {
            SCOPED_TRACE(std::string(rawValue(plane)) + " " + std::string(rawValue(projection)));
            const DICOMReslice parallel = reslice(volume, plane, crosshair, projection, 5.5, 23, -41, 97);
            // The empty token can never signal a stop, and serialRows replaces the default runner
            // used in the call above. The bits agree only if no row depends on the order in which
            // the others ran.
            const DICOMReslice serial = reslice(volume, plane, crosshair, projection, 5.5, 23, -41, 97, {}, serialRows);
            ASSERT_EQ(parallel.image.values->size(), serial.image.values->size());
            EXPECT_EQ(std::memcmp(parallel.image.values->data(), serial.image.values->data(),
                                  parallel.image.values->size() * sizeof(float)),
                      0);
        }
    }
}

TEST(DICOMResliceTest, StopEndsTheResliceWithCancelled) {
    const DICOMVolume& volume = boxVolume();
    std::stop_source source;
    int rowsRun = 0, rowCount = 0;
    // Stands in for the row runner to stop at a known point. The stop is requested after
    // serialRows has checked the token for this row, so the body itself must notice it and throw.
    const auto stopMidway = [&](int rows, std::stop_token stop, const std::function<void(int)>& body) {
        rowCount = rows;
        serialRows(rows, stop, [&](int row) {
            if (row == rows / 2) source.request_stop();
            body(row);
            // Reached only when the body returned. With 100 rows, rows 0 … 49 are counted and row
            // 50 throws before the increment. Had the body ignored the token, row 50 would count
            // too and serialRows would throw at row 51.
            ++rowsRun;
        });
    };
    EXPECT_THROW(reslice(volume, DICOMPlane::axial, {50, 25, 2}, DICOMProjection::mip, 3, 10, 5, 256,
                         source.get_token(), stopMidway),
                 Cancelled);
    // Ensures that rows both precede and follow the middle one, so the count below means
    // something.
    EXPECT_GT(rowCount, 2);
    EXPECT_EQ(rowsRun, rowCount / 2);  // the row that saw the stop ended at once

    // Through the thread pool: rows ask for the stop while others run.
    std::stop_source pooled;
    // The exception has to travel from a pool thread back to the caller. The number of finished
    // rows is not checked, because it depends on scheduling.
    EXPECT_THROW(
        reslice(volume, DICOMPlane::axial, {50, 25, 2}, DICOMProjection::mip, 3, 10, 5, 256, pooled.get_token(),
                [&](int rows, std::stop_token stop, const std::function<void(int)>& body) {
                    parallelRows(rows, stop, [&](int row) {
                        if (row == rows / 2) pooled.request_stop();
                        body(row);
                    });
                }),
        Cancelled);

    // A token that is already stopped must end the call with the same exception, both with the
    // default runner and with serialRows, which throws before its first row.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(
        reslice(volume, DICOMPlane::axial, {50, 25, 2}, DICOMProjection::slice, 1, 0, 0, 64, stopped.get_token()),
        Cancelled);
    EXPECT_THROW(reslice(volume, DICOMPlane::axial, {50, 25, 2}, DICOMProjection::slice, 1, 0, 0, 64,
                         stopped.get_token(), serialRows),
                 Cancelled);
}

}  // namespace varnholt
