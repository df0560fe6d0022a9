/*
 * Writes small DICOM files, reads them back through the codec, and compares the JSON that
 * describes them, or the error. A data set goes through writeDicomFile to codecRead, and
 * metadataOf parses the result: tags maps hex tags to base64 text, frames has one object per
 * frame, references lists file IDs. The fixture's metadata() runs that whole path; tests of errors
 * and of the raw text call codecRead themselves. A few tests read pydicom's sample files instead.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "codec_gdcm/codec_read.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

namespace {

class MetadataJson : public ::testing::Test {
protected:
    TestFolder folder{"metadata-json"};

    // Every call writes over the same file, but the JSON returned no longer depends on it. The
    // ordered type keeps keys as the codec wrote them, and the tests of key order rely on that.
    nlohmann::ordered_json metadata(const DicomTestDataSet& dataSet, const std::string& syntax = kExplicitLittle) {
        const auto path = folder / "file.dcm";
        writeDicomFile(path, dataSet, syntax);
        return metadataOf(codecRead(path, false));
    }
};

// A per-frame sequence (5200,9230) of count empty items. With 0 the sequence is there but empty,
// which differs from leaving it out.
DicomTestDataSet items(size_t count) {
    return DicomTestDataSet{}.sequence(0x5200, 0x9230, std::vector<DicomTestDataSet>(count));
}

// Neither the binary elements nor the sequence get a key, and without a per-frame sequence there
// is still one frame object. Comparing the exact string also fixes the order of the three parts.
TEST_F(MetadataJson, DataSetWithoutWritableElementsStillNamesTheTransferSyntax) {
    DicomTestDataSet dataSet;
    dataSet.set(0x0009, 0x0010, "OB", "abcd")
        .set(0x0011, 0x0010, "UN", "xy")
        .sequence(0x0040, 0x0275, {DicomTestDataSet{}.set(0x0040, 0x0009, "SH", "INSIDE")});
    const auto path = folder / "bare.dcm";
    writeDicomFile(path, dataSet);
    const CodecRead read = codecRead(path, false);
    ASSERT_TRUE(read.ok) << read.error;
    // "1.2.840.10008.1.2.1" in base64.
    EXPECT_EQ(read.result.metadata,
              R"({"tags":{"00020010":"MS4yLjg0MC4xMDAwOC4xLjIuMQ=="},"frames":[{}],"references":[]})");
}

TEST_F(MetadataJson, WritesTopLevelElementsInTagOrderWithTheirFilterText) {
    DicomTestDataSet dataSet;
    dataSet.set(0x0028, 0x0010, "US", le16(512))
        .set(0x0010, 0x0010, "PN", "Doe^John")
        .set(0x0008, 0x0060, "CS", "MR")
        .set(0x0028, 0x1050, "DS", "40")
        .set(0x0018, 0x0050, "DS", "1.5")
        .set(0x7FE0, 0x0010, "OB", "pixel")
        .set(0x0009, 0x1001, "OW", "word");
    const auto json = metadata(dataSet);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.at("tags").items()) keys.push_back(key);
    // The transfer syntax closes the list although its tag is the lowest; the others are in tag
    // order.
    EXPECT_EQ(keys, (std::vector<std::string>{"00080060", "00100010", "00180050", "00280010", "00281050", "00020010"}));
    // Text keeps its padding: 1.5 is three characters and is stored with a space. The US value 512
    // is written as decimal digits. The OB and OW elements have no key.
    const std::pair<const char*, const char*> expected[] = {
        {"00080060", "MR"}, {"00100010", "Doe^John"}, {"00180050", "1.5 "},     {"00280010", "512"},
        {"00281050", "40"}, {"7fe00010", "<absent>"}, {"00091001", "<absent>"}, {"00020010", "1.2.840.10008.1.2.1"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(tagValue(json, key), value) << key;
}

TEST_F(MetadataJson, TextLongerThan65536BytesIsLeftOut) {
    // The limit holds for the text written, not for the bytes stored: both UL values take 65,536
    // bytes, and only the one whose text fits gets a key.
    struct Case {
        const char* vr;
        std::string value;
        std::string syntax;
        bool written;
    };
    const Case cases[] = {
        // LT has a 16-bit length in explicit VR, so these two are implicit.
        {"LT", std::string(65536, 'a'), kImplicitLittle, true},
        {"LT", std::string(65537, 'a'), kImplicitLittle, false},
        {"UT", std::string(65536, 'b'), kExplicitLittle, true},
        {"UT", std::string(65538, 'b'), kExplicitLittle, false},
        // 16,384 unsigned longs of 0: 65,536 bytes, text "0\0\..." of 32,767 bytes.
        {"UL", std::string(65536, '\0'), kImplicitLittle, true},
        // The same bytes as 4294967295 each: text of 180,223 bytes.
        {"UL", std::string(65536, '\xff'), kImplicitLittle, false},
    };
    for (const Case& c : cases) {
        DicomTestDataSet dataSet;
        // An implicit file stores no VR, so the reader has to take it from a dictionary. The tag
        // must therefore be one listed with a fitting VR: UL here, LT for Image Comments.
        if (std::string(c.vr) == "UL")
            dataSet.set(0x0040, 0xA132, c.vr, c.value);  // Referenced Sample Positions
        else
            dataSet.set(0x0020, 0x4000, c.vr, c.value);  // Image Comments
        const auto json = metadata(dataSet, c.syntax);
        const std::string key = std::string(c.vr) == "UL" ? "0040a132" : "00204000";
        EXPECT_EQ(json.at("tags").contains(key), c.written) << c.vr << " " << c.value.size();
        EXPECT_EQ(json.at("tags").back(), json.at("tags").at("00020010"));
    }
}

TEST_F(MetadataJson, ImplicitSequencesAreNotWritten) {
    DicomTestDataSet dataSet;
    // One sequence has an item and the other is empty, and neither gets a key. The exact key list
    // also shows that the inner (0040,0009) is not lifted to the top level.
    dataSet.set(0x0008, 0x0060, "CS", "MR")
        .sequence(0x0040, 0x0275, {DicomTestDataSet{}.set(0x0040, 0x0009, "SH", "INSIDE")})
        .sequence(0x0008, 0x1140, {});
    const auto json = metadata(dataSet, kImplicitLittle);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.at("tags").items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"00080060", "00020010"}));
}

TEST_F(MetadataJson, ImplicitFilesKeepTheirTextElements) {
    const auto json = metadataOf(codecRead(pydicomTestFile("MR_small_implicit.dcm"), false));
    EXPECT_EQ(tagValue(json, "00100010"), "CompressedSamples^MR1 ");
    EXPECT_EQ(tagValue(json, "00280010"), "64");
    EXPECT_EQ(tagValue(json, "00020010"), "1.2.840.10008.1.2");
    EXPECT_EQ(tagValue(json, "7fe00010"), "<absent>");
}

// The number of maps in frames is also the number of frames expected. A std::map sorts by key, and
// the key order check relies on that.
struct FrameCase {
    const char* name;
    DicomTestDataSet dataSet;
    std::vector<std::map<std::string, std::string>> frames;  // decoded values by key
};

DicomTestDataSet group(uint16_t sequenceElementGroup, uint16_t sequenceElement, uint16_t group, uint16_t element,
                       const char* vr, const std::string& value) {
    DicomTestDataSet inner;
    inner.set(group, element, vr, value);
    return DicomTestDataSet{}.sequence(sequenceElementGroup, sequenceElement, {inner});
}

// Joins the elements of all parts into one set. For a tag that occurs twice the later part wins.
DicomTestDataSet merged(std::vector<DicomTestDataSet> parts) {
    DicomTestDataSet out;
    for (auto& part : parts)
        for (auto& [key, element] : part.elements) out.elements[key] = element;
    return out;
}

TEST_F(MetadataJson, FrameValuesComeFromPerFrameThenSharedThenTopLevel) {
    const DicomTestDataSet spacingShared = group(0x0028, 0x9110, 0x0028, 0x0030, "DS", "0.5\\0.5");
    const DicomTestDataSet spacingEmpty = group(0x0028, 0x9110, 0x0028, 0x0030, "DS", "");
    const DicomTestDataSet spacingOwn = group(0x0028, 0x9110, 0x0028, 0x0030, "DS", "2\\2");
    const DicomTestDataSet position = group(0x0020, 0x9113, 0x0020, 0x0032, "DS", "1\\2\\3");
    const DicomTestDataSet rescale = merged({DicomTestDataSet{}.sequence(
        0x0028, 0x9145, {DicomTestDataSet{}.set(0x0028, 0x1052, "DS", "-1024").set(0x0028, 0x1053, "DS", "1")})});
    const DicomTestDataSet window = DicomTestDataSet{}.sequence(
        0x0028, 0x9132, {DicomTestDataSet{}.set(0x0028, 0x1050, "DS", "40").set(0x0028, 0x1051, "DS", "400")});

    std::vector<FrameCase> cases;
    // Number of Frames is 3, yet one frame object is expected: without a per-frame sequence this
    // element does not set the count.
    cases.push_back({"top level only, no per-frame sequence",
                     DicomTestDataSet{}
                         .set(0x0028, 0x0008, "IS", "3")
                         .set(0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0")
                         .set(0x0028, 0x0030, "DS", "0.8\\0.8"),
                     {{{"00200037", "1\\0\\0\\0\\1\\0 "}, {"00280030", "0.8\\0.8 "}}}});
    // Spacing is in both places, and the shared 0.5 wins over 0.8. The shared item has no window,
    // so the centre 10 comes from the top level.
    cases.push_back({"shared item before top level, no per-frame sequence",
                     merged({DicomTestDataSet{}
                                 .set(0x0028, 0x0030, "DS", "0.8\\0.8")
                                 .set(0x0028, 0x1050, "DS", "10")
                                 .sequence(0x5200, 0x9229, {merged({spacingShared, position})})}),
                     {{{"00200032", "1\\2\\3 "}, {"00280030", "0.5\\0.5 "}, {"00281050", "10"}}}});
    // An empty sequence gives no frames, where an absent one gives a single frame.
    cases.push_back({"per-frame sequence without items", items(0), {}});
    // The first frame's spacing is there but empty, so it counts as missing and the shared 0.5 is
    // used, not the top level's 9. The second has its own 2. Rescale and window values stay with
    // the frame that holds them.
    cases.push_back({"empty per-frame spacing falls back to shared, then own values",
                     DicomTestDataSet{}
                         .set(0x0028, 0x0030, "DS", "9\\9")
                         .sequence(0x5200, 0x9229, {spacingShared})
                         .sequence(0x5200, 0x9230, {merged({spacingEmpty, rescale}), merged({spacingOwn, window})}),
                     {{{"00280030", "0.5\\0.5 "}, {"00281052", "-1024 "}, {"00281053", "1 "}},
                      {{"00280030", "2\\2 "}, {"00281050", "40"}, {"00281051", "400 "}}}});
    cases.push_back({"empty per-frame spacing without shared item falls back to top level",
                     DicomTestDataSet{}
                         .set(0x0028, 0x0030, "DS", "9\\9")
                         .sequence(0x5200, 0x9230, {spacingEmpty, DicomTestDataSet{}}),
                     {{{"00280030", "9\\9 "}}, {{"00280030", "9\\9 "}}}});
    cases.push_back({"nothing anywhere gives empty objects", items(2), {{}, {}}});

    // Each case runs in both encodings, since values inside sequences must be found whether or not
    // the file names their VR.
    for (const FrameCase& c : cases)
        for (const std::string& syntax : {std::string(kExplicitLittle), std::string(kImplicitLittle)}) {
            SCOPED_TRACE(syntax);
            const auto json = metadata(c.dataSet, syntax);
            const auto& frames = json.at("frames");
            ASSERT_EQ(frames.size(), c.frames.size()) << c.name;
            for (size_t i = 0; i < frames.size(); ++i) {
                std::vector<std::string> keys, expectedKeys;
                for (const auto& [key, value] : frames[i].items()) {
                    keys.push_back(key);
                    // An unexpected key makes at() throw, which fails the test. A missing key
                    // shows up only in the list comparison below.
                    EXPECT_EQ(base64Decoded(value.get<std::string>()), c.frames[i].at(key)) << c.name << " " << key;
                }
                for (const auto& [key, value] : c.frames[i]) expectedKeys.push_back(key);
                // The seven entries are always in table order, which here is also tag order.
                EXPECT_EQ(keys, expectedKeys) << c.name << " frame " << i;
            }
        }
}

// The limit is inclusive: 100,000 items pass and 100,001 are refused. A sequence with no items is
// valid and gives an empty frames list.
TEST_F(MetadataJson, PerFrameItemCountIsLimited) {
    const std::tuple<size_t, std::string, bool> cases[] = {
        {0, kImplicitLittle, true}, {100000, kExplicitLittle, true}, {100001, kExplicitLittle, false}};
    for (const auto& [count, syntax, accepted] : cases) {
        const auto path = folder / "frames.dcm";
        writeDicomFile(path, items(count), syntax);
        const CodecRead read = codecRead(path, false);
        EXPECT_EQ(read.ok, accepted) << count;
        if (accepted)
            EXPECT_EQ(nlohmann::json::parse(read.result.metadata).at("frames").size(), count);
        else
            EXPECT_EQ(read.error, "Too many frames");
    }
}

// A record without a file ID and one with an empty ID add no entry, so four records give two
// references, in record order. Backslashes stay, and the 7-character ID keeps its padding space.
TEST_F(MetadataJson, ReferencesListDirectoryRecordFileIDsAsStored) {
    DicomTestDataSet dataSet;
    dataSet.sequence(
        0x0004, 0x1220,
        {DicomTestDataSet{}.set(0x0004, 0x1430, "CS", "PATIENT"),
         DicomTestDataSet{}.set(0x0004, 0x1500, "CS", "IMG\\A1"), DicomTestDataSet{}.set(0x0004, 0x1500, "CS", ""),
         DicomTestDataSet{}.set(0x0004, 0x1500, "CS", "IMG\\B22")});
    const auto json = metadata(dataSet);
    ASSERT_EQ(json.at("references").size(), 2u);
    EXPECT_EQ(base64Decoded(json["references"][0]), "IMG\\A1");
    EXPECT_EQ(base64Decoded(json["references"][1]), "IMG\\B22 ");
    EXPECT_EQ(tagValue(json, "00041220"), "<absent>");
}

TEST_F(MetadataJson, RealDicomdirListsItsImages) {
    const auto json = metadataOf(
        codecRead(std::filesystem::path(VARNHOLT_PYDICOM_DATA) / "test_files/dicomdirtests/DICOMDIR", false));
    ASSERT_EQ(json.at("references").size(), 31u);
    EXPECT_EQ(base64Decoded(json["references"][0]), "77654033\\CR1\\6154 ");
}

// The message depends on whether decoding was asked for, not on what is wrong: the RT plan is
// readable DICOM without an image, and it gets the same text as junk. A failed read leaves the
// metadata empty.
TEST_F(MetadataJson, FailuresNameTheMode) {
    const auto junk = folder / "junk.txt";
    std::ofstream(junk) << "not a DICOM file at all";
    const std::tuple<std::filesystem::path, bool, const char*> cases[] = {
        {junk, false, "Not a readable DICOM file"},
        {folder / "missing.dcm", false, "Not a readable DICOM file"},
        {junk, true, "Not a supported DICOM image"},
        {pydicomTestFile("rtplan.dcm"), true, "Not a supported DICOM image"},
    };
    for (const auto& [path, decode, message] : cases) {
        const CodecRead read = codecRead(path, decode);
        EXPECT_FALSE(read.ok) << path;
        EXPECT_EQ(read.error, message) << path;
        EXPECT_TRUE(read.result.metadata.empty());
    }
}

}  // namespace

}  // namespace varnholt
