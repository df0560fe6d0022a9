// The teaching study the build writes into the resource bundle: the same bytes on every
// run, the digest in the generated header taken from those bytes, and an archive the
// core reads as one sagittal series of 26 frames whose discs, counted from below, sit
// on the teaching anchors with the spine head-up on screen.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_import.h"
#include "zip/dicom_zip.h"
#include "spider_lesson_constants.h"
#include "support/dicom_writer.h"
#include "support/sha256.h"
#include "support/test_folder.h"
#include "tools/tool_run.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

// The archive is tested first as bytes and then as a study. The SpiderLessonArchive tests hash the
// bundled file, run the generator twice to compare its outputs, and let a Python script check the
// label map. The SpiderLessonStudy tests share one pass of unpacking, scanning and building, where
// each stage needs the one before it, and then inspect tags, geometry and voxels. The anchors
// below are voxel indexes and gain a patient position only through the origin and steps of that
// volume.
const fs::path kArchive = fs::path(VARNHOLT_BUNDLE_DIR) / "SPIDER29-DICOM.zip";
const fs::path kGeneratorFolder = fs::path(VARNHOLT_TOOLS_DIR) / "teaching-study";

struct Anchor {
    int disc, x, y, z;  // column, row, slice
};
// Listed from the lowest disc upwards; the test of their heights compares each with the one before
// it, so the order matters.
constexpr Anchor kAnchors[] = {
    {1, 225, 176, 14}, {2, 215, 215, 14}, {3, 194, 255, 11}, {4, 194, 302, 10}, {5, 205, 345, 12}, {6, 214, 380, 14},
};

std::string lowered(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

TEST(SpiderLessonArchive, HeaderDigestIsTheDigestOfTheBundledArchive) {
    const std::string bytes = readBytes(kArchive);
    ASSERT_FALSE(bytes.empty()) << kArchive;
    EXPECT_LE(bytes.size(), 19'999'999u);
    // The generator writes the header along with the archive, so a mismatch means that the two do
    // not belong together.
    EXPECT_EQ(sha256Hex(bytes.data(), bytes.size()), varnholt::kSpiderLessonArchiveSHA256);
}

TEST(SpiderLessonArchive, GeneratorWritesTheSameBytesOnEveryRun) {
    const TestFolder folder("spider-lesson-runs");
    // The two runs write into different folders, so an output path that slipped into the files
    // would show up as a difference.
    for (const char* name : {"first", "second"}) {
        const ToolRun generated =
            run({"/usr/bin/python3", (kGeneratorFolder / "make_spider_lesson.py").string(), "--archive",
                 (folder / name / "SPIDER29-DICOM.zip").string(), "--header", (folder / name / "constants.h").string(),
                 "--mask", (folder / name / "SPIDER29.fieldmask").string()},
                folder);
        ASSERT_EQ(generated.status, 0) << generated.out << generated.err;
    }
    const std::string first = readBytes(folder / "first" / "SPIDER29-DICOM.zip");
    EXPECT_TRUE(first == readBytes(folder / "second" / "SPIDER29-DICOM.zip"));
    // Equal runs show that the generator is repeatable; only then does a difference from the
    // bundled file mean that the bundle is out of date.
    EXPECT_TRUE(first == readBytes(kArchive)) << "the bundled archive is stale";
    // Short text, so EXPECT_EQ may print the difference; the binary files are compared inside
    // EXPECT_TRUE to keep their bytes out of the log.
    EXPECT_EQ(readBytes(folder / "first" / "constants.h"), readBytes(folder / "second" / "constants.h"));
    const std::string mask = readBytes(folder / "first" / "SPIDER29.fieldmask");
    EXPECT_TRUE(mask == readBytes(folder / "second" / "SPIDER29.fieldmask"));
    EXPECT_TRUE(mask == readBytes(fs::path(VARNHOLT_BUNDLE_DIR) / "SPIDER29.fieldmask")) << "the bundled mask is stale";
}

TEST(SpiderLessonArchive, LabelMapPutsTheAnchorsOnTheirDiscs) {
    const TestFolder folder("spider-lesson-labels");
    const ToolRun check = run({"/usr/bin/python3", VARNHOLT_SPIDER_LABEL_CHECK, kGeneratorFolder.string()}, folder);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

/// The bundled archive unpacked and scanned once, with its volume built.
class SpiderLessonStudy : public ::testing::Test {
protected:
    // The order is fixed: the scan needs the unpacked files, and the volume needs the frames of
    // the series. The folder is kept until teardown because a later test decodes a frame from its
    // file.
    static void SetUpTestSuite() {
        folder = new TestFolder("spider-lesson-study");
        DICOMZIP::extract(kArchive, *folder / "study");
        scanned = new DICOMImportResult(DICOMImport::scan({*folder / "study"}, {}));
        series = new std::vector<DICOMSeries>(scanned->series());
        // Built only for exactly one series: front() of an empty list is undefined, and with
        // several the choice would be arbitrary. SetUp reports either case.
        if (series->size() == 1) volume = new DICOMVolume(DICOMVolume::build(series->front().frames()));
    }
    static void TearDownTestSuite() {
        delete volume;
        delete series;
        delete scanned;
        delete folder;
    }
    void SetUp() override {
        // Checked before the volume, since a wrong number of series is one reason for the volume
        // to be null.
        ASSERT_EQ(series->size(), 1u);
        ASSERT_NE(volume, nullptr);
    }

    static inline TestFolder* folder = nullptr;
    static inline DICOMImportResult* scanned = nullptr;
    static inline std::vector<DICOMSeries>* series = nullptr;
    static inline DICOMVolume* volume = nullptr;
};

TEST_F(SpiderLessonStudy, OneSeriesOf26FramesWithCommonIdentity) {
    EXPECT_EQ(scanned->documents.size(), 26u);
    const std::vector<DICOMFrame> frames = series->front().frames();
    ASSERT_EQ(frames.size(), 26u);
    const DICOMDocument& first = series->front().first();
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const DICOMDocument& document = *frames[i].document;
        // Ties the order of frames() to the instance numbers: index 0 holds instance 1 and index
        // 25 holds instance 26.
        EXPECT_EQ(frames[i].instance(), static_cast<int64_t>(i + 1));
        EXPECT_EQ(document.frameCount(), 1);
        EXPECT_EQ(document.columns(), 448);
        EXPECT_EQ(document.rows(), 402);
        // Study, series and frame of reference UIDs, patient ID and derivation description: the
        // values that must not vary within the series.
        for (const char* key : {"0020000d", "0020000e", "00200052", "00100020", "00082111"})
            EXPECT_EQ(document.tag(key), first.tag(key)) << key;
        // Photometric interpretation, then bits allocated and modality, each compared as text.
        EXPECT_EQ(document.tag("00280004"), "MONOCHROME2");
        EXPECT_EQ(document.tag("00280100"), "16");
        EXPECT_EQ(document.tag("00080060"), "MR");
    }
    EXPECT_EQ(first.tag("00100020"), "SPIDER-029");
    EXPECT_NE(first.tag("00082111").value_or("").find(varnholt::kSpiderDatasetIdentifier), std::string_view::npos);
    // An empty identifier would be found in any text, so this keeps the search above meaningful.
    EXPECT_FALSE(varnholt::kSpiderDatasetIdentifier.empty());
    // Series description and image comments; both must call the data a synthetic phantom, in upper
    // or lower case.
    for (const char* key : {"0008103e", "00204000"})
        EXPECT_NE(lowered(first.tag(key).value_or("")).find("synthetic phantom"), std::string::npos) << key;
}

TEST_F(SpiderLessonStudy, SagittalGridWithRegularStepEqualToSliceThickness) {
    EXPECT_EQ(volume->dimensions, (std::array<int, 3>{448, 402, 26}));
    // One value per voxel: 448 * 402 * 26 = 4,682,496.
    EXPECT_EQ(volume->values->size(), 4'682'496u);

    const std::vector<DICOMFrame> frames = series->front().frames();
    const auto thickness = DICOMDocument::numbers(frames.front().document->tag("00180050"));
    ASSERT_EQ(thickness.size(), 1u);
    // Slice thickness equal to the distance between slices means that they touch without a gap or
    // an overlap.
    EXPECT_NEAR(volume->zStep.length(), thickness[0], 1e-9);
    for (size_t i = 1; i < frames.size(); ++i) {
        // Whole vectors are compared, so a slice shifted sideways fails even when its distance is
        // right. The 26 frames give 25 steps.
        const DICOMVector step = frames[i].geometry()->origin - frames[i - 1].geometry()->origin;
        EXPECT_NEAR((step - volume->zStep).length(), 0, 1e-9) << "step " << i;
    }
    // Sagittal: the slices follow the patient's left-right axis.
    EXPECT_NEAR(std::abs(frames.front().geometry()->normal().x), 1, 1e-9);
}

TEST_F(SpiderLessonStudy, DiscAnchorsRiseFromBelowAndTheSpineShowsHeadUp) {
    // Lower than any height, so the first disc passes and only sets the mark for the second.
    double previous = -INFINITY;
    for (const Anchor& anchor : kAnchors) {
        // Voxel indexes become a patient position, whose z grows towards the head. Rows rise from
        // 176 to 380 over the six discs, and z must rise with them.
        const DICOMVector point =
            volume->origin + volume->xStep * anchor.x + volume->yStep * anchor.y + volume->zStep * anchor.z;
        EXPECT_GT(point.z, previous) << "disc " << anchor.disc << " is not above the one below it";
        previous = point.z;
    }
    // Rows grow towards the head, so the canvas turns the frame over: head up.
    const DICOMImage image = DICOMDecoded::readFileOf(*series->front().frames()[13].document).image(0);
    EXPECT_TRUE(image.superiorAtBottom());
}

TEST_F(SpiderLessonStudy, OnlyTheTwoFramesAtEachEndArePartlyFilled) {
    const size_t plane = 448u * 402u;
    for (size_t slice = 0; slice < 26; ++slice) {
        // Slices lie one after another, 180,096 values each, so slice 2 begins at 360,192.
        const auto begin = volume->values->begin() + static_cast<std::ptrdiff_t>(slice * plane);
        // Counts exact zeros, which stand for unfilled voxels here; a single zero inside a middle
        // frame is enough to fail it.
        const auto empty = static_cast<size_t>(std::count(begin, begin + static_cast<std::ptrdiff_t>(plane), 0.0f));
        // True for slices 0, 1, 24 and 25. These need some zeros but not only zeros, so both a
        // full and a blank end frame fail.
        const bool edge = slice < 2 || slice > 23;
        if (edge) {
            EXPECT_GT(empty, 0u) << "frame " << slice << " is full";
            EXPECT_LT(empty, plane) << "frame " << slice << " is empty";
        } else {
            EXPECT_EQ(empty, 0u) << "frame " << slice << " is not full";
        }
    }
}

}  // namespace

}  // namespace varnholt
