/*
 * Runs dcb_extract_zip_entry on small archives built on the fly and checks the status it returns
 * and the file it leaves. A table of entries, stored or deflated, covers good data and sizes,
 * checksums or streams that disagree with each other; each runs in a folder of its own. A second
 * fixture keeps one good deflated entry and varies the archive and output paths instead: existing
 * files, missing ones, a link, a full device. The shared sample strings are built once, before the
 * tests run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>

#include <zlib.h>

#include "dicom_codec.h"
#include "support/deflate.h"
#include "support/dicom_writer.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

// The ZIP checksum, taken over the uncompressed bytes even for a deflated entry.
uint32_t crcOf(const std::string& data) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// The seed is fixed, so every run gets the same bytes; only the low 8 bits of each generated
// number are kept.
std::string noise(size_t size) {
    std::mt19937 generator(7);
    std::string data(size, '\0');
    for (char& byte : data) byte = static_cast<char>(generator());
    return data;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// These strings are initialised in the order they are written, so text has to stay above the two
// built from it.
const std::string text = "Varnholt ZIP entry, stored and deflated alike. ";
const std::string deflatedText = rawDeflate(text);
// Whole copies only: 21,277 times 47 bytes gives 1,000,019, just past the limit.
const std::string repetitive = [] {
    std::string data;
    while (data.size() < 1'000'000) data += text;
    return data;
}();
// Random bytes do not shrink, so the deflated form stays about as large and the input has to be
// read in many chunks.
const std::string incompressible = noise(300'000);

// An entry inside an archive that holds prefix, then the entry's bytes, then trailer.
struct ZipCase {
    // Also names the test and its folder, so it must be unique and hold only characters GoogleTest
    // allows.
    const char* name;
    std::string entryBytes;
    // The sizes are what the caller declares, which some cases deliberately set apart from what
    // entryBytes holds.
    uint64_t compressedSize;
    uint64_t uncompressedSize;
    // 0 is stored and 8 is deflated, as in the ZIP format.
    int method;
    uint32_t crc;
    int status;
    std::string expectedOutput;  // checked when status is 0
};

// GoogleTest finds this by argument type; without it a failure would print the raw bytes of the
// struct.
void PrintTo(const ZipCase& entry, std::ostream* out) { *out << entry.name; }

// The failing cases bend one declared value or the data. With the 47-byte text, a stored entry
// declared as 57 bytes runs off the archive (4), and one declared to unpack to 46 yields too much
// (5). Bytes left over after the deflate stream has ended give 6, and undecodable data 7. Status 9
// covers what shows only at the end: a stream not finished within its compressed size, too little
// output or a wrong checksum.
std::vector<ZipCase> zipCases() {
    const std::string bigText = rawDeflate(repetitive);
    const std::string bigNoise = rawDeflate(incompressible);
    const uint64_t n = deflatedText.size();
    return {
        {"StoredEmpty", "", 0, 0, 0, 0, 0, ""},
        {"Stored", text, text.size(), text.size(), 0, crcOf(text), 0, text},
        {"StoredManyChunks", incompressible, incompressible.size(), incompressible.size(), 0, crcOf(incompressible), 0,
         incompressible},
        {"Deflated", deflatedText, n, text.size(), 8, crcOf(text), 0, text},
        // one input chunk that fills the output buffer many times over
        {"DeflatedManyOutputBuffers", bigText, bigText.size(), repetitive.size(), 8, crcOf(repetitive), 0, repetitive},
        {"DeflatedManyInputChunks", bigNoise, bigNoise.size(), incompressible.size(), 8, crcOf(incompressible), 0,
         incompressible},
        {"UnknownMethod", text, text.size(), text.size(), 12, crcOf(text), 1, ""},
        {"StoredArchiveEndsEarly", text, text.size() + 10, text.size() + 10, 0, crcOf(text), 4, ""},
        {"DeflatedArchiveEndsEarly", deflatedText, n + 10, text.size(), 8, crcOf(text), 4, ""},
        {"StoredTooMuchData", text, text.size(), text.size() - 1, 0, crcOf(text), 5, ""},
        {"DeflatedTooMuchData", deflatedText, n, text.size() - 1, 8, crcOf(text), 5, ""},
        {"DeflatedSizeLargerThanStream", deflatedText + "ZZZZ", n + 4, text.size(), 8, crcOf(text), 6, ""},
        {"DeflatedStreamEndsBeforeLastChunk", bigNoise + std::string(70'000, 'Z'), bigNoise.size() + 70'000,
         incompressible.size(), 8, crcOf(incompressible), 6, ""},
        // BFINAL set with the reserved block type 3
        {"DeflatedBadData", std::string("\x07\x00\x00\x00", 4), 4, 10, 8, 0, 7, ""},
        {"DeflatedCompressedSizeZero", deflatedText, 0, text.size(), 8, crcOf(text), 9, ""},
        {"DeflatedStreamCutShort", deflatedText.substr(0, n - 3), n - 3, text.size(), 8, crcOf(text), 9, ""},
        {"DeflatedWrongCrc", deflatedText, n, text.size(), 8, crcOf(text) ^ 1, 9, ""},
        {"StoredWrongCrc", text, text.size(), text.size(), 0, crcOf(text) + 1, 9, ""},
        {"StoredShorterThanDeclared", text, text.size(), text.size() + 1, 0, crcOf(text), 9, ""},
        {"DeflatedShorterThanDeclared", deflatedText, n, text.size() + 1, 8, crcOf(text), 9, ""},
    };
}

class ZipEntryTest : public ::testing::TestWithParam<ZipCase> {
protected:
    // The parameter is set before the fixture is constructed, so it can already be used here.
    TestFolder folder{std::string("zip-") + GetParam().name};
};

TEST_P(ZipEntryTest, GivesStatusAndOutput) {
    const ZipCase& entry = GetParam();
    // Puts the entry at offset 26. This is no complete local header, so the extraction has to rely
    // on the offset and sizes it is passed.
    const std::string prefix = "PK\x03\x04 local header stand-in";
    const fs::path archive = folder / "archive.zip";
    const fs::path output = folder / "entry.out";
    writeBytes(archive, prefix + entry.entryBytes);

    EXPECT_EQ(dcb_extract_zip_entry(archive.c_str(), prefix.size(), entry.compressedSize, entry.uncompressedSize,
                                    entry.method, entry.crc, output.c_str()),
              entry.status);
    if (entry.status == 0) {
        EXPECT_EQ(readBytes(output), entry.expectedOutput);
        // The mask drops the special mode bits; what remains must be exactly 0600, readable and
        // writable by the owner alone.
        EXPECT_EQ(fs::status(output).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    if (entry.status == 1) {
        EXPECT_FALSE(fs::exists(output));
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, ZipEntryTest, ::testing::ValuesIn(zipCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class ZipEntryFilesTest : public ::testing::Test {
protected:
    void SetUp() override { writeBytes(archive, deflatedText); }

    // Everything but the output path and the method is right for the archive from SetUp, so only
    // those two can change the status.
    int extractTo(const fs::path& output, int method = 8) const {
        return dcb_extract_zip_entry(archive.c_str(), 0, deflatedText.size(), text.size(), method, crcOf(text),
                                     output.c_str());
    }

    TestFolder folder{"zip-files"};
    // Must stay below folder, which its initialiser uses.
    fs::path archive = folder / "archive.zip";
};

TEST_F(ZipEntryFilesTest, UnknownMethodLeavesExistingOutputAlone) {
    const fs::path output = folder / "existing";
    writeBytes(output, "keep me");
    EXPECT_EQ(extractTo(output, 12), 1);
    EXPECT_EQ(readBytes(output), "keep me");
    // the method is refused before the archive is even looked at
    EXPECT_EQ(dcb_extract_zip_entry((folder / "missing.zip").c_str(), 0, 0, 0, 9, 0, output.c_str()), 1);
}

TEST_F(ZipEntryFilesTest, ReplacesExistingOutput) {
    // The old content is far longer than the 47 bytes extracted, so any of it left behind would
    // show in the comparison.
    const fs::path output = folder / "existing";
    writeBytes(output, std::string(10'000, 'x'));
    EXPECT_EQ(extractTo(output), 0);
    EXPECT_EQ(readBytes(output), text);
}

TEST_F(ZipEntryFilesTest, UnusableFilesGiveStatusTwo) {
    const fs::path output = folder / "out";
    EXPECT_EQ(dcb_extract_zip_entry((folder / "missing.zip").c_str(), 0, deflatedText.size(), text.size(), 8,
                                    crcOf(text), output.c_str()),
              2);
    EXPECT_FALSE(fs::exists(output));
    // 2^63 is one more than a signed 64-bit file offset can hold. The method is valid and the
    // sizes are zero, so the offset alone is at fault.
    EXPECT_EQ(dcb_extract_zip_entry(archive.c_str(), uint64_t{1} << 63, 0, 0, 0, 0, output.c_str()), 2);
    EXPECT_EQ(extractTo(folder / "no-such-folder" / "out"), 2);
    // Here the output path is an existing directory.
    EXPECT_EQ(extractTo(folder), 2);
}

TEST_F(ZipEntryFilesTest, RefusesSymbolicLinkAtOutput) {
    const fs::path target = folder / "target";
    writeBytes(target, "untouched");
    fs::create_symlink(target, folder / "link");
    // Following the link would overwrite the target, so both the status and the target's content
    // are checked.
    EXPECT_EQ(extractTo(folder / "link"), 2);
    EXPECT_EQ(readBytes(target), "untouched");
}

TEST_F(ZipEntryFilesTest, FailedWriteGivesStatusEight) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // On Linux each write to /dev/full fails for lack of space. Even these 47 bytes must report
    // it.
    EXPECT_EQ(extractTo("/dev/full"), 8);
    // a failed write outranks what is found after it
    const std::string big = rawDeflate(repetitive);
    writeBytes(archive, big);
    // With a writable output the wrong checksum would give 9, and the size one too small in the
    // next call 5.
    EXPECT_EQ(
        dcb_extract_zip_entry(archive.c_str(), 0, big.size(), repetitive.size(), 8, crcOf(repetitive) ^ 1, "/dev/full"),
        8);
    EXPECT_EQ(
        dcb_extract_zip_entry(archive.c_str(), 0, big.size(), repetitive.size() - 1, 8, crcOf(repetitive), "/dev/full"),
        8);
}

}  // namespace

}  // namespace varnholt
