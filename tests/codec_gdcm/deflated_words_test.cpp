// Deflated data sets of plain grey words inflated in one pass must give exactly what the
// codec gives for the same data set uncompressed, with the metadata of GDCM's whole read of
// the deflated file; anything else is left to GDCM's read (nothing allocated), and the
// result is the same either way.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <gdcmReader.h>

#include "codec_gdcm/codec_read.h"
#include "codec_gdcm/pixel_fixtures.h"
#include "support/deflate.h"
#include "support/test_folder.h"
#include "worker/deflated_words.h"
#include "worker/metadata_json.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDeflated = "1.2.840.10008.1.2.1.99";

/// The file of dataSet in the deflated syntax: its data set raw-deflated, then `trailer`.
std::string deflatedFile(const DicomTestDataSet& dataSet, const std::string& trailer = {}) {
    const std::string bytes = dicomFileBytes(dataSet, kDeflated);
    const size_t start = dicom_codec::dataSetStart(bytes).value();
    return bytes.substr(0, start) + rawDeflate(bytes.substr(start)) + trailer;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Words of a fixed pseudo-random sequence, the bits of `mask` set at random.
std::string randomWords(size_t count, uint16_t mask = 0xFFFF) {
    std::string words;
    uint32_t state = 2024;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        words += le16(static_cast<uint16_t>(state >> 16) & mask);
    }
    return words;
}

DicomTestDataSet greyWords(int rows, int columns, int bitsStored, int pixelRepresentation, int frames = 1,
                           const std::string& words = {}) {
    const size_t count = size_t(rows) * size_t(columns) * size_t(frames);
    DicomTestDataSet dataSet = pixelImage(rows, columns, 1, "MONOCHROME2", 16, bitsStored, pixelRepresentation,
                                          words.empty() ? randomWords(count) : words, frames);
    dataSet.set(0x0028, 0x1052, "DS", "-1024");
    dataSet.set(0x0028, 0x1053, "DS", "1");
    return dataSet;
}

/// What decodeDeflatedWords does with the file after the worker's header read: whether
/// that read succeeded (the worker goes on only then), whether it took the file, how often
/// it asked for room.
struct DirectDecode {
    bool headerRead = false;
    bool taken = false;
    int allocations = 0;
};

DirectDecode decodeDirectly(const fs::path& path) {
    gdcm::Reader header;
    header.SetFileName(path.c_str());
    const gdcm::Tag pixelData(0x7FE0, 0x0010);
    const std::set<gdcm::Tag> skipped = {gdcm::Tag(0x7FE0, 0x0008), gdcm::Tag(0x7FE0, 0x0009), pixelData};
    DirectDecode direct;
    direct.headerRead = header.ReadUpToTag(pixelData, skipped);
    std::vector<char> room;
    dicom_codec::ReadResult result;
    direct.taken = dicom_codec::decodeDeflatedWords(
        header, dicom_codec::StoredFile(path.string(), std::nullopt),
        [&](size_t count, dicom_codec::SampleEncoding encoding) {
            ++direct.allocations;
            room.assign(count * dicom_codec::bytesPerSample(encoding), 0);
            return static_cast<void*>(room.data());
        },
        result);
    return direct;
}

/// The metadata text of GDCM's whole read of the file.
std::string wholeReadMetadata(const fs::path& path) {
    gdcm::Reader whole;
    whole.SetFileName(path.c_str());
    EXPECT_TRUE(whole.Read()) << path;
    return dicom_codec::metadataJson(whole.GetFile());
}

TEST(DeflatedWords, DecodeAsTheSameDataSetUncompressed) {
    const DicomTestDataSet trailing = greyWords(4, 4, 16, 1).set(0xFFFC, 0xFFFC, "OB", std::string(8, '\0'));
    const struct {
        const char* name;
        DicomTestDataSet dataSet;
        std::string trailer;  // after the deflate stream
        bool inflatedHere;
    } cases[] = {
        {"unsigned, 12 of 16 bits, odd size", greyWords(3, 5, 12, 0), "", true},
        {"signed, 12 of 16 bits, two frames, a checksum after the stream", greyWords(4, 4, 12, 1, 2),
         std::string("\x01\x02\x03\x04\x20\x00\x00\x00", 8), true},
        {"signed, 16 bits, one past a vector, a byte after the stream", greyWords(1, 17, 16, 1), std::string(1, '\0'),
         true},
        {"signed, 10 of 16 bits", greyWords(7, 9, 10, 1), "", true},
        // Random words do not shrink: the stream spans several of the pieces the file is read in.
        {"unsigned, 16 bits, larger than a piece", greyWords(256, 300, 16, 0), "", true},
        // Words of four random bits shrink to a fifth or so: the inflated bytes outgrow their
        // first room (four times the first piece, at least 1 MiB).
        {"larger than the first room", greyWords(1024, 700, 16, 0, 1, randomWords(1024 * 700, 0x000F)), "", true},
        {"an element after the Pixel Data", trailing, "", false},
        {"8-bit samples", pixelImage(2, 3, 1, "MONOCHROME2", 8, 8, 0, "abcdef"), "", false},
    };
    TestFolder folder("deflated-words");
    for (const auto& c : cases) {
        const fs::path deflated = folder / "deflated.dcm", plain = folder / "plain.dcm";
        writeBytes(deflated, deflatedFile(c.dataSet, c.trailer));
        SCOPED_TRACE(c.name);
        writeDicomFile(plain, c.dataSet, kExplicitLittle);

        const DirectDecode direct = decodeDirectly(deflated);
        EXPECT_TRUE(direct.headerRead);
        EXPECT_EQ(direct.taken, c.inflatedHere) << c.name;
        EXPECT_EQ(direct.allocations, c.inflatedHere ? 1 : 0) << c.name;

        const CodecRead read = codecRead(deflated, true), expected = codecRead(plain, true);
        ASSERT_TRUE(read.ok) << c.name << ": " << read.error;
        ASSERT_TRUE(expected.ok) << c.name << ": " << expected.error;
        EXPECT_EQ(read.result.metadata, wholeReadMetadata(deflated)) << c.name;
        EXPECT_EQ(read.result.encoding, expected.result.encoding) << c.name;
        EXPECT_EQ(read.result.components, expected.result.components) << c.name;
        EXPECT_EQ(read.result.colorMaximum, expected.result.colorMaximum) << c.name;
        ASSERT_EQ(read.result.sampleCount, expected.result.sampleCount) << c.name;
        ASSERT_EQ(read.room.size(), expected.room.size()) << c.name;
        EXPECT_EQ(std::memcmp(read.room.data(), expected.room.data(), read.room.size()), 0) << c.name;
    }
}

TEST(DeflatedWords, StreamsThatDoNotEndInTheFileAreLeftToGdcm) {
    TestFolder folder("deflated-words-cut");
    const std::string whole = deflatedFile(greyWords(64, 64, 12, 0));
    const size_t start = dicom_codec::dataSetStart(whole).value();
    const fs::path path = folder / "cut.dcm";
    // Cut inside the Pixel Data: the header before it still inflates (GDCM asserts on a
    // file cut before).
    const size_t stream = whole.size() - start;
    for (const size_t kept : {start + stream / 2, start + stream * 3 / 4, whole.size() - 1}) {
        writeBytes(path, whole.substr(0, kept));
        const DirectDecode direct = decodeDirectly(path);
        EXPECT_FALSE(direct.taken) << kept;
        EXPECT_EQ(direct.allocations, 0) << kept;
    }
}

TEST(DeflatedWords, DataSetStartsAfterGroupTwo) {
    const std::string file = dicomFileBytes(greyWords(1, 1, 16, 0), kDeflated);
    const size_t start = dicom_codec::dataSetStart(file).value();
    ASSERT_LT(start, file.size());
    EXPECT_EQ(file.substr(start, 2), std::string("\x08\x00", 2));  // the first element of group 0008
    const struct {
        const char* name;
        std::string bytes;
        std::optional<size_t> expected;
    } cases[] = {
        {"with preamble", file, start},
        {"without preamble", file.substr(132), start - 132},
        {"nothing but group 0002", file.substr(0, start), start},
        {"cut inside a value of group 0002", file.substr(0, start - 3), std::nullopt},
        {"cut inside the next element's header", file.substr(0, start + 5), std::nullopt},
        {"empty", "", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(dicom_codec::dataSetStart(c.bytes), c.expected) << c.name;
}

TEST(DeflatedWords, InflatesWithinItsLimitOnly) {
    TestFolder folder("deflated-words-limit");
    const std::string data = randomWords(50000) + std::string(300000, 'x');
    const std::string stream = "head" + rawDeflate(data);
    const fs::path path = folder / "stream";
    writeBytes(path, stream);
    // Kept from one inflate to the next, as the worker keeps it: larger than the lower limits.
    dicom_codec::InflatedBytes out;
    for (const size_t piece : {size_t(7), size_t(4096), stream.size() + 10}) {
        for (const size_t limit : {data.size() + 1, data.size(), data.size() - 1}) {
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            std::vector<char> head(piece);
            const size_t headBytes = static_cast<size_t>(read(fd, head.data(), head.size()));
            const auto inflated = dicom_codec::inflateRest(fd, head, headBytes, 4, limit, out);
            close(fd);
            if (limit < data.size()) {
                EXPECT_FALSE(inflated) << piece << " " << limit;
                continue;
            }
            ASSERT_TRUE(inflated) << piece << " " << limit;
            EXPECT_EQ(std::string(out.data(), *inflated), data) << piece << " " << limit;
        }
    }
}

}  // namespace

}  // namespace varnholt
