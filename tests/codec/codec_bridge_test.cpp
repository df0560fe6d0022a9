// The dcb_* interface as its callers see it: accessors, error buffers, the version
// text and what comes back through the worker.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gdcmConfigure.h>

#include "codec_document.h"
#include "dicom_codec.h"
#include "support/dicom_writer.h"
#include "support/stored_floats.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

using Document = test::CodecDocument;

// Returns the handle as an owner that closes it when it leaves scope; an empty owner means
// dcb_open failed. When error is given it is overwritten on every call: "" after a success, the
// message after a failure.
Document open(const fs::path& path, int decode, std::string* error = nullptr) {
    char buffer[1024];
    // Filled with a non-zero byte so that dcb_open has to terminate its own message: over a zeroed
    // buffer a missing terminator would go unnoticed, here stray x's would follow the text.
    std::memset(buffer, 'x', sizeof(buffer));
    Document document(dcb_open(path.c_str(), decode, buffer, sizeof(buffer)));
    if (error != nullptr) *error = document ? "" : buffer;
    return document;
}

// Each accessor has a neutral answer for a null handle: null, zero or, for the colour maximum, 255
// rather than 0.
TEST(CodecBridge, AccessorsOnNullHandle) {
    EXPECT_EQ(dcb_metadata(nullptr), nullptr);
    EXPECT_EQ(dcb_samples(nullptr), nullptr);
    EXPECT_EQ(dcb_sample_count(nullptr), 0u);
    // Room for four floats, so the count of 0 can only come from the handle and not from a lack of
    // space.
    float copied[4] = {};
    EXPECT_EQ(dcb_copy_samples(nullptr, copied, 4), 0u);
    EXPECT_EQ(dcb_components(nullptr), 0);
    EXPECT_EQ(dcb_color_maximum(nullptr), 255.0f);
    // Nothing to compare here: the test only needs the call to return.
    dcb_close(nullptr);
}

TEST(CodecBridge, VersionNamesLinkedGdcm) {
    const std::string version = dcb_version();
    EXPECT_EQ(version, std::string("GDCM ") + GDCM_VERSION + " / Ombrisk DICOMCodec 1");
    // The comparison above would accept any text in GDCM_VERSION; this one also requires three
    // numeric parts.
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(GDCM \d+\.\d+\.\d+ / Ombrisk DICOMCodec 1)")));
    EXPECT_EQ(dcb_version(), dcb_version());  // one static text
}

// With decode 0 a handle carries metadata but no samples. The colour maximum is then 255, although
// the same file decoded gives 65535 in the next test.
TEST(CodecBridge, MetadataOnlyHandle) {
    Document document = open(pydicomTestFile("CT_small.dcm"), 0);
    ASSERT_TRUE(document);
    // rfind with position 0 can match only at the start, so this is a prefix test that doesn't
    // search the whole text.
    EXPECT_EQ(std::string(dcb_metadata(document.get())).rfind("{\"tags\":{", 0), 0u);
    EXPECT_EQ(dcb_samples(document.get()), nullptr);
    EXPECT_EQ(dcb_sample_count(document.get()), 0u);
    float copied[4] = {};
    EXPECT_EQ(dcb_copy_samples(document.get(), copied, 4), 0u);
    EXPECT_EQ(dcb_components(document.get()), 1);
    EXPECT_EQ(dcb_color_maximum(document.get()), 255.0f);
}

// Samples come back intact through shared memory (checked against pydicom's decode),
// mapped or copied out, whole or in part; grey 16-bit integers travel as words (decoded
// by GDCM or read straight from the file), other samples as floats.
TEST(CodecBridge, DecodedSamplesArriveWhole) {
    struct Case {
        const char* file;
        size_t count;
        // Empty where a row gives no reference values; the comparisons of head and tail then hold
        // trivially, and the row still checks count, encoding, components and colour maximum.
        std::vector<float> head;
        std::vector<float> tail;
        int encoding;
        int components;
        float colorMaximum;
    };
    // The count is of single samples, not pixels: the 27 of the RGB file are 9 pixels of 3
    // components.
    const Case cases[] = {
        {"CT_small.dcm", 16384, {175, 180, 166}, {904, 909}, DCB_SAMPLES_INT16, 1, 65535},
        {"MR_small_RLE.dcm", 4096, {905, 1019, 1227}, {1129, 862}, DCB_SAMPLES_INT16, 1, 65535},
        {"MR_small_jpeg_ls_lossless.dcm", 4096, {905, 1019, 1227}, {1129, 862}, DCB_SAMPLES_INT16, 1, 65535},
        {"JPGExtended.dcm", 262144, {}, {}, DCB_SAMPLES_UINT16, 1, 4095},
        {"rtdose.dcm", 1500, {}, {}, DCB_SAMPLES_FLOAT32, 1, 4294967295.0f},
        {"SC_rgb_small_odd.dcm", 27, {}, {}, DCB_SAMPLES_FLOAT32, 3, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Document document = open(pydicomTestFile(c.file), 1);
        ASSERT_TRUE(document);
        ASSERT_EQ(dcb_sample_count(document.get()), c.count);
        const float* samples = dcb_samples(document.get());
        ASSERT_NE(samples, nullptr);
        EXPECT_EQ(std::vector<float>(samples, samples + c.head.size()), c.head);
        // For CT_small.dcm this reads samples 16382 and 16383, so a buffer cut short shows up at
        // its end.
        EXPECT_EQ(std::vector<float>(samples + c.count - c.tail.size(), samples + c.count), c.tail);
        // One slot more than there are samples: the copy must stop at the count, report the count
        // rather than the capacity, and leave the -1 in the last slot alone.
        std::vector<float> copied(c.count + 1, -1);
        EXPECT_EQ(dcb_copy_samples(document.get(), copied.data(), copied.size()), c.count);
        EXPECT_EQ(std::vector<float>(copied.begin(), copied.end() - 1), std::vector<float>(samples, samples + c.count));
        EXPECT_EQ(copied.back(), -1);
        // A capacity below the count copies just that many from the start, three for CT_small.dcm;
        // rows with an empty head ask for none and must get 0.
        std::vector<float> head(c.head.size());
        EXPECT_EQ(dcb_copy_samples(document.get(), head.data(), head.size()), head.size());
        EXPECT_EQ(head, c.head);
        EXPECT_EQ(dcb_sample_encoding(document.get()), c.encoding);
        // Reads the stored form according to its encoding and expects the same values that
        // dcb_samples gives as floats.
        EXPECT_EQ(storedFloats(dcb_sample_data(document.get()), dcb_sample_encoding(document.get()), c.count),
                  std::vector<float>(samples, samples + c.count));
        EXPECT_EQ(dcb_samples(document.get()), samples);  // converted once
        EXPECT_EQ(dcb_components(document.get()), c.components);
        EXPECT_EQ(dcb_color_maximum(document.get()), c.colorMaximum);
    }
}

TEST(CodecBridge, HandlesStayValidSideBySide) {
    Document first = open(pydicomTestFile("CT_small.dcm"), 1);
    Document second = open(pydicomTestFile("MR_small.dcm"), 1);
    ASSERT_TRUE(first && second);
    // Read after the second open, so it fails if that call overwrote the first handle's samples.
    EXPECT_EQ(dcb_samples(first.get())[0], 175.0f);
    EXPECT_EQ(dcb_sample_count(second.get()), 4096u);
    EXPECT_NE(std::string(dcb_metadata(first.get())), std::string(dcb_metadata(second.get())));
}

// A metadata text far larger than a socket buffer streams through whole.
TEST(CodecBridge, LargeMetadataArrivesWhole) {
    const TestFolder folder("codec-large-metadata");
    DicomTestDataSet dataSet = greyImage16(2, 2, {1, 2, 3, 4});
    const std::pair<uint16_t, uint16_t> comments[] = {
        {0x0008, 0x4000}, {0x0010, 0x4000}, {0x0020, 0x4000}, {0x0032, 0x4000}, {0x0040, 0xA160}};
    // 65,536 characters are one more than a 16-bit length can state; UT has a 32-bit length field.
    for (auto [group, element] : comments) dataSet.set(group, element, "UT", std::string(65'536, 'v'));
    writeDicomFile(folder / "large.dcm", dataSet);
    Document document = open(folder / "large.dcm", 0);
    ASSERT_TRUE(document);
    const std::string metadata = dcb_metadata(document.get());
    // The five values alone come to 327,680 characters, below this bound of 435,000. The closing
    // brackets checked next show that the end arrived too.
    EXPECT_GT(metadata.size(), 5u * 87'000u);
    EXPECT_EQ(metadata.substr(metadata.size() - 2), "]}");
}

// The message depends on the decode argument and not on the cause: a missing file and a file of
// plain text give the same pair.
TEST(CodecBridge, UnreadableFileMessagePerMode) {
    const TestFolder folder("codec-unreadable");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the file is opened.
    std::ofstream(folder / "text.dcm") << "not a DICOM file at all";
    for (const fs::path& path : {folder / "missing.dcm", folder / "text.dcm"}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(open(path, 0, &error));
        EXPECT_EQ(error, "Not a readable DICOM file");
        EXPECT_FALSE(open(path, 1, &error));
        EXPECT_EQ(error, "Not a supported DICOM image");
    }
}

// At most capacity bytes are written: the message cut to capacity - 1 characters, a terminator,
// then zeros up to the capacity. With capacity 0 nothing is touched.
TEST(CodecBridge, ErrorBufferRules) {
    const std::string message = "Not a readable DICOM file";
    struct Case {
        size_t capacity;
        std::string expected;  // the first capacity bytes afterwards
    };
    // The message has 25 characters. Capacity 25 therefore loses the last one to the terminator,
    // 26 fits exactly, and 40 leaves 15 zeros after the text.
    const Case cases[] = {
        {0, ""},
        {1, std::string(1, '\0')},
        {4, std::string("Not\0", 4)},
        {message.size(), message.substr(0, message.size() - 1) + '\0'},
        {message.size() + 1, message + '\0'},
        {40, message + std::string(40 - message.size(), '\0')},
    };
    const fs::path missing = fs::path(VARNHOLT_TEST_FIXTURES) / "no-such-file.dcm";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        char buffer[64];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(dcb_open(missing.c_str(), 0, buffer, c.capacity), nullptr);
        // Built with an explicit length, so that the zeros are compared as well instead of ending
        // the string.
        EXPECT_EQ(std::string(buffer, c.capacity), c.expected);
        // Everything past the capacity must still be '#', for capacity 40 the last 24 of the 64
        // bytes.
        EXPECT_EQ(std::string(buffer + c.capacity, sizeof(buffer) - c.capacity),
                  std::string(sizeof(buffer) - c.capacity, '#'));
    }
    // A null buffer means that no message is wanted, even with a capacity of 1024; the open still
    // fails with null in both modes.
    EXPECT_EQ(dcb_open(missing.c_str(), 0, nullptr, 1024), nullptr);
    EXPECT_EQ(dcb_open(missing.c_str(), 1, nullptr, 1024), nullptr);
}

}  // namespace

}  // namespace varnholt
