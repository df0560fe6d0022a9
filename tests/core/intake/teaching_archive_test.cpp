// The teaching archive is recognised by its name, its size and its digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "app/workspace/test_series.h"
#include "intake/file_digest.h"
#include "intake/teaching_archive.h"
#include "support/sha256.h"
#include "support/test_folder.h"

namespace varnholt {

namespace fs = std::filesystem;
using namespace varnholt;
using varnholt::test::writeTestFile;

namespace {

// Builds a small file under the recognised name, takes its digest with the test's own hash
// routine, and then varies the conditions: name, number of sources, file kind, size and digest. A
// source that does not qualify, even a missing one, must give false and not an exception. The last
// test holds fileSHA256 to the well-known digests of "abc" and of empty input.
std::string fileDigest(const fs::path& file) {
    std::ifstream input(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    return sha256Hex(bytes.data(), bytes.size());
}

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

class TeachingArchive : public ::testing::Test {
protected:
    TestFolder folder{"teaching-archive"};
};

}  // namespace

TEST_F(TeachingArchive, IsRecognisedByNameSizeAndDigest) {
    const fs::path archive = folder / "SPIDER29-DICOM.zip";
    writeTestFile(archive, "PK\x03\x04 teaching bytes");
    const std::string digest = fileDigest(archive);
    // The copy has the same bytes and so the right digest; its name alone must rule it out.
    const fs::path renamed = folder / "lesson.zip";
    fs::copy_file(archive, renamed);
    fs::create_directory(folder / "big");
    const fs::path tooLarge = folder / "big" / "SPIDER29-DICOM.zip";
    {
        // The enclosing block closes the stream, so the byte is on file before the digest is
        // taken.
        std::ofstream out(tooLarge, std::ios::binary);
        // Writing one byte after a seek past the end makes the length offset + 1, with the gap
        // reading as zeros.
        out.seekp(19'999'999);
        out.put('x');  // 20,000,000 bytes, sparse
    }
    fs::create_directories(folder / "dir" / "SPIDER29-DICOM.zip");
    fs::create_directory(folder / "edge");
    const fs::path atLimit = folder / "edge" / "SPIDER29-DICOM.zip";
    {
        std::ofstream out(atLimit, std::ios::binary);
        // One byte shorter than the file above: 19,999,999 is the largest size still accepted.
        out.seekp(19'999'998);
        out.put('x');  // 19,999,999 bytes
    }

    struct Case {
        const char* name;
        std::vector<fs::path> sources;
        // The two large files are given their own true digests, so only the size can decide
        // between them.
        std::string digest;
        bool recognised;
    } cases[] = {
        {"the archive", {archive}, digest, true},
        {"digest differs", {archive}, std::string(64, '0'), false},
        {"upper-case digest is not the stored text", {archive}, upperCase(digest), false},
        {"another name", {renamed}, digest, false},
        {"with a second source", {archive, renamed}, digest, false},
        {"missing file", {folder / "gone" / "SPIDER29-DICOM.zip"}, digest, false},
        {"a folder of that name", {folder / "dir" / "SPIDER29-DICOM.zip"}, digest, false},
        {"one byte over the size", {tooLarge}, fileDigest(tooLarge), false},
        {"exactly the size", {atLimit}, fileDigest(atLimit), true},
    };
    for (const auto& c : cases) EXPECT_EQ(isTeachingArchive(c.sources, c.digest), c.recognised) << c.name;

    // A changed byte gives another digest.
    std::string bytes = "PK\x03\x04 teaching bytez";
    // The new text has the same length and name as before, which leaves the digest as the only
    // difference.
    writeTestFile(archive, bytes);
    EXPECT_FALSE(isTeachingArchive({archive}, digest));
}

TEST_F(TeachingArchive, FileDigestIsLowerCaseHex) {
    writeTestFile(folder / "abc", "abc");
    writeTestFile(folder / "empty", "");
    EXPECT_EQ(fileSHA256(folder / "abc", 100), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(fileSHA256(folder / "empty", 100), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Three bytes exceed the limit of 2, so there is no digest at all, not one of the first two
    // bytes.
    EXPECT_EQ(fileSHA256(folder / "abc", 2), std::nullopt);
}

}  // namespace varnholt
