// The teaching lesson chain on the lesson that the build writes into the resource bundle
// (tools/mri-lesson), on altered copies of it, and the import's size and file-kind rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "lesson/lesson_error.h"
#include "lesson/lesson_texts.h"
#include "lesson/lesson_volume.h"
#include "lzfse/lzfse_error.h"
#include "nifti/volume_error.h"
#include "support/file_bytes.h"
#include "support/sha256_digest.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

using ::testing::ThrowsMessage;

const std::filesystem::path kBundle = VARNHOLT_BUNDLE_DIR;

OpenMRILesson bundledLesson() { return decodeMRILesson(readBytes(kBundle / "mri-lesson.json")); }

std::filesystem::path packedFile(const OpenMRILessonVolume& entry) {
    return kBundle / (entry.resource + ".corvassevolume");
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

TEST(MRILessonChain, LoadsBothSequencesFromTheBundle) {
    const OpenMRILesson lesson = bundledLesson();
    const NiftiVolume t2 = unpackLessonVolume(packedFile(lessonVolume(lesson, "T2")), lessonVolume(lesson, "T2"));
    const NiftiVolume t1 = unpackLessonVolume(packedFile(lessonVolume(lesson, "T1")), lessonVolume(lesson, "T1"));
    EXPECT_EQ(t2.dimensions, (std::array<int, 3>{40, 96, 80}));
    EXPECT_EQ(t1.dimensions, t2.dimensions);
    EXPECT_EQ(t2.spacing, (std::array<float, 3>{3.5f, 1.0f, 1.0f}));
    // Fluid and discs are brightest on T2, bone on T1.
    EXPECT_GT(t2.range.upper, 1300.0f);
    EXPECT_LT(t1.range.upper, 800.0f);
}

// One changed byte of the packed file is caught by its digest, before the stream is
// decompressed: a changed block magic would otherwise give the decoder's own message.
TEST(MRILessonChain, ChangedPackedByteIsDamagedBeforeDecompression) {
    const TestFolder folder(currentTestName());
    const OpenMRILessonVolume entry = lessonVolume(bundledLesson(), "T2");
    std::string packed = readBytes(packedFile(entry));
    packed[0] ^= 0x20;
    writeFile(folder / "changed.corvassevolume", packed);
    EXPECT_THAT([&] { unpackLessonVolume(folder / "changed.corvassevolume", entry); },
                ThrowsMessage<LessonError>(std::string(lesson_text::kFileDamaged)));
}

struct DigestCase {
    const char* name;
    bool upperPacked;
    bool upperNifti;
};

const DigestCase kUpperCaseDigests[] = {{"Packed", true, false}, {"Nifti", false, true}};

class MRILessonUpperCaseDigest : public ::testing::TestWithParam<DigestCase> {};

// The data are intact, but a digest in upper case never matches.
TEST_P(MRILessonUpperCaseDigest, FailsAsDamaged) {
    OpenMRILessonVolume entry = lessonVolume(bundledLesson(), "T1");
    const std::filesystem::path packed = packedFile(entry);
    if (GetParam().upperPacked) entry.packedSHA256 = upper(entry.packedSHA256);
    if (GetParam().upperNifti) entry.niftiSHA256 = upper(entry.niftiSHA256);
    EXPECT_THAT([&] { unpackLessonVolume(packed, entry); },
                ThrowsMessage<LessonError>(std::string(lesson_text::kFileDamaged)));
}

INSTANTIATE_TEST_SUITE_P(Table, MRILessonUpperCaseDigest, ::testing::ValuesIn(kUpperCaseDigests),
                         [](const auto& info) { return std::string(info.param.name); });

// A stream that passes its digest but does not decode fails with the decoder's message.
TEST(MRILessonChain, UndecodableStreamGivesTheDecoderMessage) {
    const TestFolder folder(currentTestName());
    writeFile(folder / "cut.corvassevolume", "bvx-");
    OpenMRILessonVolume entry = lessonVolume(bundledLesson(), "T1");
    const std::vector<std::uint8_t> cut = {'b', 'v', 'x', '-'};
    entry.packedSHA256 = sha256Digest(cut.data(), cut.size());
    EXPECT_THROW(unpackLessonVolume(folder / "cut.corvassevolume", entry), LZFSEError);
}

}  // namespace

}  // namespace varnholt
