// The teaching mask the build writes into the resource bundle, loaded for the volume the
// core builds from the bundled teaching study: recognised by the generated signature,
// verified by the generated digest, its disc gradings anchored on their discs; any
// other volume has no mask, and every damaged resource is refused with one message.
#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_error.h"
#include "reconstruction/spider_field_mask.h"
#include "support/cancelled.h"
#include "support/deflate.h"
#include "support/file_bytes.h"
#include "support/sha256.h"
#include "support/teaching_study.h"
#include "support/test_folder.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

// The tests pass one shared volume to SPIDERFieldMask::load with a resource path and the expected
// digests, and tell three outcomes apart. A recognised volume with a good resource gives a mask,
// an unrecognised volume gives nullopt, and a recognised volume with a bad resource throws
// DICOMError. Recognition comes first, so a missing resource matters only for the teaching volume.
// Changes are made to copies of the volume and of the shipped bytes, because the later tests need
// both intact.
const fs::path kBundle = fs::path(VARNHOLT_BUNDLE_DIR);

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// caller loads it.
void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

/// The bundled teaching study's volume, built once as the viewer builds it.
class SpiderFieldMaskTest : public ::testing::Test {
protected:
    // Runs once for the suite. When no volume can be built the pointer stays null, and SetUp then
    // fails each test before its body could dereference it.
    static void SetUpTestSuite() {
        if (std::optional<DICOMVolume> built = teachingStudyVolume(kBundle, TestFolder("teaching-study")))
            volume = new DICOMVolume(std::move(*built));
    }
    static void TearDownTestSuite() { delete volume; }
    void SetUp() override { ASSERT_NE(volume, nullptr); }

    // Folds the outcome into one string to compare. "loaded" covers a mask and nullopt alike, and
    // an exception other than DICOMError passes through and fails the test.
    static std::string loadError(const DICOMVolume& volume, const std::optional<fs::path>& resource,
                                 const SPIDERFieldMask::Digests& digests = teachingStudyDigests()) {
        try {
            SPIDERFieldMask::load(volume, resource, digests);
        } catch (const DICOMError& error) {
            return error.what();
        }
        return "loaded";
    }

    TestFolder folder{"spider-field-mask"};
    // Owned by the suite from SetUpTestSuite to TearDownTestSuite and shared by its tests, so a
    // test must copy it before changing anything.
    static inline DICOMVolume* volume = nullptr;
};

TEST_F(SpiderFieldMaskTest, TheShippedMaskFitsTheTeachingStudy) {
    const auto mask = SPIDERFieldMask::load(*volume, kBundle / "SPIDER29.fieldmask", teachingStudyDigests());
    ASSERT_TRUE(mask.has_value());
    EXPECT_EQ(mask->mask.size(), SPIDERFieldMask::kVoxels);
    EXPECT_LE(fs::file_size(kBundle / "SPIDER29.fieldmask"), SPIDERFieldMask::kMaximumResourceBytes);

    ASSERT_EQ(mask->labels.size(), 13u);
    EXPECT_EQ(mask->labels.at(1), "Позвонок № 1 снизу");
    EXPECT_EQ(mask->labels.at(100), "Позвоночный канал");
    EXPECT_EQ(mask->labels.at(206), "Межпозвонковый диск № 6 снизу");

    std::map<int, int> perDisc;
    for (const auto& observation : mask->observations) ++perDisc[observation.disc];
    EXPECT_EQ(mask->observations.size(), 37u);
    // Gradings per disc, 7 + 8 + 7 + 7 + 4 + 4 = 37, which agrees with the total above.
    EXPECT_EQ(perDisc, (std::map<int, int>{{1, 7}, {2, 8}, {3, 7}, {4, 7}, {5, 4}, {6, 4}}));

    const auto& first = mask->observations.front();
    EXPECT_EQ(first.disc, 1);
    EXPECT_EQ(first.field, "Disc herniation");
    EXPECT_EQ(first.value, 1);
    EXPECT_EQ(first.title, "Грыжа диска");
    // Returns an iterator, so a grading that a disc does not have can be checked against end().
    const auto find = [&](int disc, const std::string& field) {
        return std::find_if(mask->observations.begin(), mask->observations.end(),
                            [&](const auto& o) { return o.disc == disc && o.field == field; });
    };
    EXPECT_EQ(find(1, "Spondylolisthesis"), mask->observations.end());
    const auto slip = find(2, "Spondylolisthesis");
    ASSERT_NE(slip, mask->observations.end());
    EXPECT_EQ(slip->id(), "2/Spondylolisthesis");
    // A disc's label is 200 plus its number from below: 202 here, 203 at the anchor of disc 3, 206
    // in the label names.
    EXPECT_EQ(slip->label(), 202);
    // The field key has one n less than the title. Keys are compared letter for letter, so the two
    // spellings must stay as they are.
    EXPECT_EQ(find(1, "Pfirrman grade")->title, "Дегенерация по Pfirrmann · V");
    EXPECT_EQ(find(3, "Pfirrman grade")->title, "Дегенерация по Pfirrmann · IV");

    // Each anchor is the patient position of its voxel, and that voxel carries the disc.
    const DICOMVector anchor = find(3, "Disc bulging")->anchor;
    // Goes from the patient position back to column, row and slice; the tolerance only absorbs
    // rounding in that conversion.
    const DICOMVector voxel = volume->voxel(anchor);
    EXPECT_NEAR(voxel.x, 194, 1e-6);
    EXPECT_NEAR(voxel.y, 255, 1e-6);
    EXPECT_NEAR(voxel.z, 11, 1e-6);
    // Columns run fastest, then rows, then slices: (11 * 402 + 255) * 448 + 194 = 2,095,490.
    EXPECT_EQ(mask->mask[(11u * 402 + 255) * 448 + 194], 203);
}

TEST_F(SpiderFieldMaskTest, AnyOtherVolumeHasNoMask) {
    const fs::path resource = kBundle / "SPIDER29.fieldmask";
    DICOMVolume oneVoxel = *volume;
    // Copying a volume copies only the pointer to its values, so a new vector is made before one
    // voxel in the middle changes; otherwise the shared volume would change too.
    auto values = std::make_shared<std::vector<float>>(*volume->values);
    (*values)[values->size() / 2] += 1;
    oneVoxel.values = values;
    DICOMVolume moved = *volume;
    // The voxels stay the same and only the position shifts, which shows that recognition covers
    // the geometry as well as the values.
    moved.origin = moved.origin + DICOMVector(0, 0, 0.5);
    DICOMVolume smaller = *volume;
    smaller.dimensions = {448, 402, 25};
    // Drops the last slice, 448 * 402 = 180,096 values, so that the values still agree with the 25
    // slices declared above.
    smaller.values =
        std::make_shared<const std::vector<float>>(volume->values->begin(), volume->values->end() - 448 * 402);
    for (const DICOMVolume* other : {&oneVoxel, &moved, &smaller}) {
        // Not recognised even when the resource is gone: the field simply has no mask.
        EXPECT_FALSE(SPIDERFieldMask::load(*other, resource, teachingStudyDigests()).has_value());
        EXPECT_FALSE(SPIDERFieldMask::load(*other, std::nullopt, teachingStudyDigests()).has_value());
    }
}

TEST_F(SpiderFieldMaskTest, EveryDamagedResourceIsRefusedWithOneMessage) {
    const std::string shipped = readBytes(kBundle / "SPIDER29.fieldmask");
    ASSERT_FALSE(shipped.empty());
    // Sized in advance because std::copy below writes into existing elements and does not grow the
    // string.
    std::string labels(SPIDERFieldMask::kVoxels, '\0');
    {
        const auto mask = SPIDERFieldMask::load(*volume, kBundle / "SPIDER29.fieldmask", teachingStudyDigests());
        ASSERT_TRUE(mask);
        std::copy(mask->mask.begin(), mask->mask.end(), labels.begin());
    }
    std::string flipped = shipped;
    // Flips a single bit and keeps the length, so the size alone cannot give the damage away.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    std::string withoutAnchor = labels;
    // Index (14 * 402 + 176) * 448 + 225 = 2,600,417; the other labels stay, so disc 1 is still in
    // the map, just not at its anchor.
    withoutAnchor[(14u * 402 + 176) * 448 + 225] = 0;  // disc 1's anchor voxel

    struct Case {
        const char* name;
        std::string bytes;
        std::string digestOf = {};  // labels whose digest is taken as the shipped one
    };
    // The oversized case is padded to exactly one byte over the limit, which relies on the shipped
    // file being within it. The label cases are intact streams of the wrong length, and the
    // wrapper case puts a two-byte zlib header before data that is expected to be raw deflate.
    const Case cases[] = {
        {"one flipped byte", flipped},
        {"cut", shipped.substr(0, shipped.size() / 2)},
        {"empty", ""},
        {"over 128 000 bytes", shipped + std::string(SPIDERFieldMask::kMaximumResourceBytes + 1 - shipped.size(), 'x')},
        {"one label too many", rawDeflate(labels + '\1')},
        {"one label short", rawDeflate(labels.substr(1))},
        {"zlib wrapper", std::string("\x78\xda", 2) + shipped},
        // A map that passes its own digest but does not carry a disc at its anchor.
        {"an anchor without its disc", rawDeflate(withoutAnchor), withoutAnchor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path resource = folder / "SPIDER29.fieldmask";
        writeFile(resource, c.bytes);
        SPIDERFieldMask::Digests digests = teachingStudyDigests();
        // Replacing the digest lets the altered map get past the digest check, so only the anchor
        // check is left to refuse it.
        if (!c.digestOf.empty()) digests.maskSHA256 = sha256Hex(c.digestOf.data(), c.digestOf.size());
        EXPECT_EQ(loadError(*volume, resource, digests), SPIDERFieldMask::kDamagedMessage);
    }

    SPIDERFieldMask::Digests otherDigest = teachingStudyDigests();
    // Changes the first hex digit to one that is certain to differ: 0 becomes 1, and anything else
    // becomes 0. The resource is undamaged here, so the digest alone must cause the refusal.
    otherDigest.maskSHA256[0] = otherDigest.maskSHA256[0] == '0' ? '1' : '0';
    EXPECT_EQ(loadError(*volume, kBundle / "SPIDER29.fieldmask", otherDigest), SPIDERFieldMask::kDamagedMessage);
    EXPECT_EQ(loadError(*volume, std::nullopt), SPIDERFieldMask::kDamagedMessage);
    EXPECT_EQ(loadError(*volume, folder / "missing.fieldmask"), SPIDERFieldMask::kDamagedMessage);
    EXPECT_EQ(loadError(*volume, folder), SPIDERFieldMask::kDamagedMessage);  // a folder, not a file
}

TEST_F(SpiderFieldMaskTest, StopsWhenCancelled) {
    std::stop_source stop;
    // Requested before the load begins, with a volume and a resource that would otherwise succeed,
    // so the load has to look at the token itself and let Cancelled out.
    stop.request_stop();
    EXPECT_THROW(
        SPIDERFieldMask::load(*volume, kBundle / "SPIDER29.fieldmask", teachingStudyDigests(), stop.get_token()),
        Cancelled);
}

}  // namespace

}  // namespace varnholt
