// Preparing the field for a volume: the intensity range from a sparse sample of every
// value, the starting level from the values round the opening point (or from the whole
// sample when too few of them are finite), and the teaching study's own mask with its
// gradings and its lowest disc, refused with one warning when it is damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <stop_token>
#include <string>

#include "core/reconstruction/field_volumes.h"
#include "field/field_preparation.h"
#include "support/cancelled.h"
#include "support/file_bytes.h"
#include "support/folder_locator.h"
#include "support/teaching_study.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

const fs::path kBundle = fs::path(VARNHOLT_BUNDLE_DIR);
const std::string kMaskRefused = "Маска не прошла проверку. Доступна реконструкция сигнала.";
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

FieldPreparation prepared(const DICOMVolume& volume, const DICOMVector& point) {
    return prepareField(volume, point, FieldResources{folderLocator(kBundle), teachingStudyDigests()});
}

// ---- Range and level ----

/// Every voxel value of a row of `count` voxels is kept only at the sample's stride: the
/// odd ones hold 1000, the even ones 0 and 10, so the range's top tells whether the odd
/// ones were read.
TEST(FieldPreparation, SamplesEveryValueUpTo60000VoxelsAndEveryNthAbove) {
    struct Case {
        int voxels;
        double top;
    };
    const Case cases[] = {{59'999, 1000}, {60'000, 1000}, {119'999, 1000}, {120'000, 10}};
    for (const Case& c : cases) {
        const DICOMVolume row = fieldVolume(c.voxels, 1, 1, [](int x, int, int) {
            return x % 2 ? 1000.0f : x % 4 ? 10.0f : 0.0f;
        });
        const FieldPreparation preparation = prepared(row, {});
        EXPECT_EQ(preparation.rangeLower, 0) << c.voxels;
        EXPECT_EQ(preparation.rangeUpper, c.top) << c.voxels;
    }
}

/// 61 × 6 × 1 voxels of 1 mm. The probe round (30, 0, 0) reaches 26 of them, columns 0,
/// 5, … 60 of rows 0 and 5, numbered 0 … 25 along the rows; each holds probe(number).
/// Every other voxel holds 1, except one 0 and one 100 that set the range.
DICOMVolume probeVolume(const std::function<float(int number)>& probe) {
    return fieldVolume(61, 6, 1, [&](int x, int y, int) {
        if (x % 5 == 0 && y % 5 == 0) return probe(y / 5 * 13 + x / 5);
        if (y == 1 && x == 1) return 0.0f;
        if (y == 1 && x == 2) return 100.0f;
        return 1.0f;
    });
}

TEST(FieldPreparation, TheLevelIsTheUpperThirdOfTheLocalProbeWhenItHasAtLeast26Values) {
    const auto ascending = [](int number) { return 60.0f + static_cast<float>(number); };
    struct Case {
        const char* name;
        std::function<float(int)> probe;
        DICOMVector point;
        double level;
    };
    // The local values 60 … 85 have 77 at index ⌊2 · 26 / 3⌋ = 17; the whole sample of
    // 366 (or 365) values has a 1 at index 244 (or 243).
    const Case cases[] = {
        {"26 local values", ascending, {30, 0, 0}, 77},
        {"25 local values", [&](int n) { return n == 25 ? kNaN : ascending(n); }, {30, 0, 0}, 1},
        {"a point outside the volume", ascending, {30, -100, 0}, 1},
        {"the upper third at the top of the range", [](int) { return 100.0f; }, {30, 0, 0}, 50},
        {"the upper third at the bottom of the range", [](int) { return 0.0f; }, {30, 0, 0}, 50},
    };
    for (const Case& c : cases) {
        const FieldPreparation preparation = prepared(probeVolume(c.probe), c.point);
        EXPECT_EQ(preparation.rangeLower, 0) << c.name;
        EXPECT_EQ(preparation.rangeUpper, 100) << c.name;
        EXPECT_EQ(preparation.level, c.level) << c.name;
    }
}

TEST(FieldPreparation, AVolumeWithoutASpreadOfFiniteValuesKeepsTheUnitRange) {
    const struct {
        const char* name;
        float value;
    } cases[] = {{"all equal", 5}, {"none finite", kNaN}};
    for (const auto& c : cases) {
        const FieldPreparation preparation = prepared(fieldVolume(8, 8, 8, [&](int, int, int) { return c.value; }), {});
        EXPECT_EQ(preparation.rangeLower, 0) << c.name;
        EXPECT_EQ(preparation.rangeUpper, 1) << c.name;
        EXPECT_EQ(preparation.level, 0.5) << c.name;
    }
}

TEST(FieldPreparation, EndsWithCancelledWhenStopped) {
    std::stop_source stop;
    stop.request_stop();
    const DICOMVolume volume = fieldVolume(4, 4, 4, [](int x, int, int) { return static_cast<float>(x); });
    EXPECT_THROW(
        prepareField(volume, {}, FieldResources{folderLocator(kBundle), teachingStudyDigests()}, stop.get_token()),
        Cancelled);
}

// ---- The teaching mask ----

class FieldTeachingPreparation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::optional<DICOMVolume> built = teachingStudyVolume(kBundle, TestFolder("teaching-study")))
            volume = new DICOMVolume(std::move(*built));
    }
    static void TearDownTestSuite() { delete volume; }
    void SetUp() override { ASSERT_NE(volume, nullptr); }

    static inline DICOMVolume* volume = nullptr;
};

TEST_F(FieldTeachingPreparation, TheTeachingStudyGivesItsMaskGradingsAndLowestDisc) {
    const FieldPreparation preparation = prepared(*volume, volume->center());
    ASSERT_TRUE(preparation.mask.has_value());
    EXPECT_EQ(preparation.mask->mask->size(), SPIDERFieldMask::kVoxels);
    EXPECT_EQ(preparation.mask->labels.at(201), "Межпозвонковый диск № 1 снизу");
    EXPECT_EQ(preparation.observations.size(), 37u);
    EXPECT_FALSE(preparation.warning.has_value());

    ASSERT_TRUE(preparation.target.has_value());
    EXPECT_EQ(*preparation.target, preparation.mask->stats.at(201).center);
    // The mean voxel of the lowest disc lies in that disc.
    const DICOMVector voxel = volume->voxel(*preparation.target);
    const auto [columns, rows, slices] = volume->dimensions;
    const auto index = [](double c) { return static_cast<std::size_t>(std::lround(c)); };
    EXPECT_EQ((*preparation.mask->mask)[index(voxel.x) + columns * (index(voxel.y) + rows * index(voxel.z))], 201);
    EXPECT_LT(preparation.rangeLower, preparation.level);
    EXPECT_LT(preparation.level, preparation.rangeUpper);
}

TEST_F(FieldTeachingPreparation, AnyOtherSeriesHasNoMaskAndNoWarning) {
    const DICOMVolume other = fieldVolume(16, 16, 8, [](int x, int y, int) { return static_cast<float>(x * y); });
    const FieldPreparation preparation = prepared(other, {8, 8, 4});
    EXPECT_FALSE(preparation.mask.has_value());
    EXPECT_TRUE(preparation.observations.empty());
    EXPECT_FALSE(preparation.target.has_value());
    EXPECT_FALSE(preparation.warning.has_value());
}

TEST_F(FieldTeachingPreparation, ARefusedTeachingMaskLeavesTheWarningAndNothingElse) {
    const TestFolder folder(currentTestName());
    std::string damaged = readBytes(kBundle / "SPIDER29.fieldmask");
    ASSERT_FALSE(damaged.empty());
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    fs::create_directory(folder / "damaged");
    fs::create_directory(folder / "empty");
    writeBytes(folder / "damaged" / "SPIDER29.fieldmask", damaged);

    SPIDERFieldMask::Digests otherDigest = teachingStudyDigests();
    otherDigest.maskSHA256.assign(64, '0');
    const struct {
        const char* name;
        FieldResources resources;
    } cases[] = {
        {"a damaged mask", {folderLocator(folder / "damaged"), teachingStudyDigests()}},
        {"no mask in the bundle", {folderLocator(folder / "empty"), teachingStudyDigests()}},
        {"another mask's digest", {folderLocator(kBundle), otherDigest}},
    };
    for (const auto& c : cases) {
        const FieldPreparation preparation = prepareField(*volume, volume->center(), c.resources);
        EXPECT_EQ(preparation.warning, kMaskRefused) << c.name;
        EXPECT_FALSE(preparation.mask.has_value()) << c.name;
        EXPECT_TRUE(preparation.observations.empty()) << c.name;
        EXPECT_FALSE(preparation.target.has_value()) << c.name;
    }
}

}  // namespace

}  // namespace varnholt
