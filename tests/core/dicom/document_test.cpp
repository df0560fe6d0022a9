/*
 * Checks DICOMDocument along its two ways in: metadata text handed to parseMetadata, and files on
 * disk handed to read. The parse tests pin how base64 values are decoded and trimmed and how bad
 * input is reported. The accessor tests skip parsing and fill a document by hand, so their tags
 * reach the accessors exactly as written, untrimmed. The read tests run the whole path from a file
 * to tags, labels and slice geometry. Failures are expected as DICOMError with a known text, and
 * the tests share no state.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "dicom/dicom_document.h"
#include "dicom/dicom_error.h"
#include "dicom_codec.h"
#include "metadata_json.h"
#include "support/dicom_writer.h"
#include "support/file_url.h"
#include "support/test_folder.h"
#include "support/test_paths.h"

namespace varnholt {

using namespace std::string_literals;

namespace {

// The fixed url matters: studyID() and seriesID() fall back to it when their tags give nothing,
// and the identity test compares against this very string.
DICOMDocument documentWith(const DICOMTags& tags) {
    DICOMDocument document;
    document.url = "file:///data/IM0001";
    document.tags = tags;
    return document;
}

// Turns a parse into a string so that a table of bad inputs can be checked in one loop. Only
// DICOMError is caught; a raw JSON exception would escape and fail the test, which is how the
// wrapping of parser errors is enforced.
std::string errorText(const std::string& metadata) {
    try {
        DICOMDocument::parseMetadata("file:///x", metadata);
    } catch (const DICOMError& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace

TEST(DICOMDocumentParse, KeepsTagsFramesAndReferencesInOrder) {
    // The trailing blanks are padding and must be gone in tags, frame records and references
    // alike. The empty second frame and the empty second reference must keep their places, because
    // a position in frameTags is the frame number.
    const auto document = DICOMDocument::parseMetadata(
        "file:///data/IM0001", metadataJSON({{"00100010", "Ivanov^Petr "}, {"00280010", "512"}, {"7fe00010", ""}},
                                            {{{"00200032", "0\\0\\1 "}}, {}, {{"00280030", "0.5\\0.5"}}},
                                            {"DIR\\IM0001 ", "", "DIR\\IM0002"}));
    EXPECT_EQ(document.url, "file:///data/IM0001");
    EXPECT_EQ(document.tags, (DICOMTags{{"00100010", "Ivanov^Petr"}, {"00280010", "512"}, {"7fe00010", ""}}));
    ASSERT_EQ(document.frameTags.size(), 3u);
    EXPECT_EQ(document.frameTags[0], (DICOMTags{{"00200032", "0\\0\\1"}}));
    EXPECT_TRUE(document.frameTags[1].empty());
    EXPECT_EQ(document.frameTags[2], (DICOMTags{{"00280030", "0.5\\0.5"}}));
    EXPECT_EQ(document.references, (std::vector<std::string>{"DIR\\IM0001", "", "DIR\\IM0002"}));
}

TEST(DICOMDocumentParse, KeysStayAsWritten) {
    // Written as literal JSON because the keys are the point: upper-case hex is not folded to
    // lower case, and a key that is no tag number at all is still accepted. The values are base64,
    // so QQ== arrives as A.
    const auto document = DICOMDocument::parseMetadata(
        "file:///x", R"({"tags":{"0010ABCD":"QQ==","odd":"Qg=="},"frames":[],"references":[]})");
    EXPECT_EQ(document.tags, (DICOMTags{{"0010ABCD", "A"}, {"odd", "B"}}));
    EXPECT_TRUE(document.frameTags.empty());
}

TEST(DICOMDocumentParse, TrimsOnlyBlanksNulsAndLineBreaks) {
    // Both fields are std::string, not const char*, so that NUL bytes inside the text survive. The
    // s suffix on the literals serves the same end: without it the string would stop at the first
    // NUL.
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"CT ", "CT"},                            // code string padded with a blank
        {"1.2.840.113619\0"s, "1.2.840.113619"},  // UID padded with NUL
        {"\r\n  Head \n\r\0 "s, "Head"},
        {"A\t", "A\t"},  // tabs stay
        {"\tA", "\tA"},
        {"A\v", "A\v"},
        {"ORIGINAL\\PRIMARY ", "ORIGINAL\\PRIMARY"},
        {"A \\ B", "A \\ B"},  // inner blanks and backslashes stay
        {"A\0B"s, "A\0B"s},
        {"    ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const auto document = DICOMDocument::parseMetadata("file:///x", metadataJSON({{"00080060", c.bytes}}));
        // PrintToString escapes control characters, so a failing case shows its NULs and line
        // breaks instead of printing them raw.
        EXPECT_EQ(document.tags.at("00080060"), c.expected) << ::testing::PrintToString(c.bytes);
    }
}

TEST(DICOMDocumentParse, InvalidBase64BecomesEmptyText) {
    // A bad value costs only itself: nothing is thrown and its neighbours still decode. The cases
    // are missing padding (three characters instead of four), a line break after otherwise
    // complete text, and characters outside the base64 alphabet.
    const auto document = DICOMDocument::parseMetadata("file:///x", R"({
        "tags":{"00080060":"Q1Q","00100010":"Q1Q=\n","00100020":"@@@@","0020000d":"MS4y"},
        "frames":[{"00200032":"MS4"}],"references":["%%%%","REI="]})");
    EXPECT_EQ(document.tags, (DICOMTags{{"00080060", ""}, {"00100010", ""}, {"00100020", ""}, {"0020000d", "1.2"}}));
    EXPECT_EQ(document.frameTags.at(0).at("00200032"), "");
    // The undecodable first reference stays as an empty entry, so DB keeps index 1.
    EXPECT_EQ(document.references, (std::vector<std::string>{"", "DB"}));
}

TEST(DICOMDocumentParse, MalformedMetadataThrowsTheParserMessage) {
    // The fragment is a part of the JSON library's own message, so the DICOMError has to carry
    // that text on. A missing member is reported by its key, a member of the wrong kind as
    // type_error, and broken syntax as parse_error.
    struct Case {
        const char* what;
        std::string metadata;
        const char* fragment;
    };
    const Case cases[] = {
        {"not JSON", "Not JSON", "parse_error"},
        {"empty text", "", "parse_error"},
        {"cut off", R"({"tags":{},"frames":[],"refer)", "parse_error"},
        {"array at the top", "[]", "type_error"},
        {"no tags", R"({"frames":[],"references":[]})", "key 'tags' not found"},
        {"no frames", R"({"tags":{},"references":[]})", "key 'frames' not found"},
        {"no references", R"({"tags":{},"frames":[]})", "key 'references' not found"},
        {"tags not an object", R"({"tags":[],"frames":[],"references":[]})", "type_error"},
        {"value not a string", R"({"tags":{"00280010":512},"frames":[],"references":[]})", "type_error"},
        {"null value", R"({"tags":{"00280010":null},"frames":[],"references":[]})", "type_error"},
        {"frames not an array", R"({"tags":{},"frames":{},"references":[]})", "type_error"},
        {"frame not an object", R"({"tags":{},"frames":["QQ=="],"references":[]})", "type_error"},
        {"frame value not a string", R"({"tags":{},"frames":[{"a":1}],"references":[]})", "type_error"},
        {"reference not a string", R"({"tags":{},"frames":[],"references":[1]})", "type_error"},
    };
    for (const auto& c : cases) {
        const std::string text = errorText(c.metadata);
        // A substring search is used because the library's messages also carry details, such as
        // positions, that are not worth pinning.
        EXPECT_NE(text.find(c.fragment), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text, "(no error)") << c.what;
    }
    // Members beyond the three are ignored.
    EXPECT_NO_THROW(DICOMDocument::parseMetadata("file:///x", R"({"tags":{},"frames":[],"references":[],"x":1})"));
}

TEST(DICOMDocumentParse, HandleWithoutMetadataIsRefused) {
    try {
        DICOMDocument::parse("/x", nullptr);
        // FAIL() returns from the test, so reaching it means that the null handle was accepted
        // without an exception.
        FAIL() << "no error";
    } catch (const DICOMError& error) {
        EXPECT_STREQ(error.what(), "В DICOM отсутствуют метаданные");
    }
}

TEST(DICOMDocumentAccessors, SizeAndFrames) {
    // The expected rows and columns are the raw parsed numbers, even when they are unusable; image
    // is the verdict that combines them with the frame count.
    struct Case {
        const char* what;
        DICOMTags tags;
        int rows, columns, frames;
        bool image;
    };
    // An absent Number of Frames counts as 1, but one that is empty, unreadable, below 1 or above
    // 100 000 counts as 0, and then the document is no image. Each side may reach 16 384, and rows
    // × columns × frames may reach 128 million: 1000 × 1280 × 100 is exactly 128 000 000 and
    // passes, while 1281 columns give 128 100 000 and fail. A row count of 4294967297 must
    // saturate at INT_MAX; cut to 32 bits it would become a plausible 1.
    const Case cases[] = {
        {"plain 512 × 512", {{"00280010", "512"}, {"00280011", "512"}}, 512, 512, 1, true},
        {"explicit plus sign", {{"00280010", "+64"}, {"00280011", "32"}, {"00280008", "+2"}}, 64, 32, 2, true},
        {"no size", {}, 0, 0, 1, false},
        {"size not an integer", {{"00280010", "512.0"}, {"00280011", "abc"}}, 0, 0, 1, false},
        {"negative size", {{"00280010", "-4"}, {"00280011", "4"}}, -4, 4, 1, false},
        {"zero columns", {{"00280010", "4"}, {"00280011", "0"}}, 4, 0, 1, false},
        {"Number of Frames 0", {{"00280010", "4"}, {"00280011", "4"}, {"00280008", "0"}}, 4, 4, 0, false},
        {"Number of Frames -3", {{"00280010", "4"}, {"00280011", "4"}, {"00280008", "-3"}}, 4, 4, 0, false},
        {"Number of Frames 100 001", {{"00280010", "4"}, {"00280011", "4"}, {"00280008", "100001"}}, 4, 4, 0, false},
        {"Number of Frames 100 000",
         {{"00280010", "4"}, {"00280011", "4"}, {"00280008", "100000"}},
         4,
         4,
         100000,
         true},
        {"Number of Frames text", {{"00280010", "4"}, {"00280011", "4"}, {"00280008", "many"}}, 4, 4, 0, false},
        {"Number of Frames empty", {{"00280010", "4"}, {"00280011", "4"}, {"00280008", ""}}, 4, 4, 0, false},
        {"16 384 square, one frame", {{"00280010", "16384"}, {"00280011", "16384"}}, 16384, 16384, 1, false},
        {"8 000 × 16 000, one frame", {{"00280010", "8000"}, {"00280011", "16000"}}, 8000, 16000, 1, true},
        {"8 000 × 16 000, two frames",
         {{"00280010", "8000"}, {"00280011", "16000"}, {"00280008", "2"}},
         8000,
         16000,
         2,
         false},
        {"16 385 columns", {{"00280010", "1"}, {"00280011", "16385"}}, 1, 16385, 1, false},
        {"1 × 16 384", {{"00280010", "1"}, {"00280011", "16384"}}, 1, 16384, 1, true},
        {"1 000 × 1 280 × 100 frames",
         {{"00280010", "1000"}, {"00280011", "1280"}, {"00280008", "100"}},
         1000,
         1280,
         100,
         true},
        {"1 000 × 1 281 × 100 frames",
         {{"00280010", "1000"}, {"00280011", "1281"}, {"00280008", "100"}},
         1000,
         1281,
         100,
         false},
        {"rows beyond 32 bits", {{"00280010", "4294967297"}, {"00280011", "1"}}, INT_MAX, 1, 1, false},
    };
    for (const auto& c : cases) {
        const auto document = documentWith(c.tags);
        EXPECT_EQ(document.rows(), c.rows) << c.what;
        EXPECT_EQ(document.columns(), c.columns) << c.what;
        EXPECT_EQ(document.frameCount(), c.frames) << c.what;
        EXPECT_EQ(document.isImage(), c.image) << c.what;
    }
}

TEST(DICOMDocumentAccessors, IdentityAndLabels) {
    // Each caret in the name becomes one blank, so the two at the end leave two trailing blanks.
    // The accessor does not trim them.
    const auto full = documentWith({{"0020000d", "1.2.3"},
                                    {"0020000e", "1.2.3.4"},
                                    {"00100010", "Иванов^Пётр^^"},
                                    {"00080060", "MR"},
                                    {"0008103e", "T2 SAG"},
                                    {"00181030", "LSPINE"}});
    EXPECT_EQ(full.studyID(), "1.2.3");
    EXPECT_EQ(full.seriesID(), "1.2.3.4");
    EXPECT_EQ(full.patientName(), "Иванов Пётр  ");
    EXPECT_EQ(full.modality(), "MR");
    EXPECT_EQ(full.description(), "T2 SAG");

    // With no tags at all, each accessor has its own fallback: the url for the two identifiers and
    // a fixed label for the rest.
    const auto bare = documentWith({});
    EXPECT_EQ(bare.studyID(), "file:///data/IM0001");  // lone files never share a study
    EXPECT_EQ(bare.seriesID(), "file:///data/IM0001");
    EXPECT_EQ(bare.patientName(), "Без имени");
    EXPECT_EQ(bare.modality(), "DICOM");
    EXPECT_EQ(bare.description(), "Серия");

    // Identifiers and labels part ways here. An empty identifier counts as missing and falls back
    // to the url, whereas an empty label is a value of its own. So description() does not move on
    // to 00181030, although that tag is filled.
    const auto empty = documentWith({{"0020000d", ""},
                                     {"0020000e", ""},
                                     {"00100010", ""},
                                     {"00080060", ""},
                                     {"0008103e", ""},
                                     {"00181030", "LSPINE"}});
    EXPECT_EQ(empty.studyID(), "file:///data/IM0001");
    EXPECT_EQ(empty.seriesID(), "file:///data/IM0001");
    EXPECT_EQ(empty.patientName(), "");
    EXPECT_EQ(empty.modality(), "");
    EXPECT_EQ(empty.description(), "");  // a present empty value is returned as is

    // Only when 0008103e is absent does 00181030 supply the description.
    EXPECT_EQ(documentWith({{"00181030", "LSPINE"}}).description(), "LSPINE");
    EXPECT_EQ(documentWith({{"00100010", "Doe^John"}}).patientName(), "Doe John");
}

TEST(DICOMDocumentAccessors, FrameAttributesOverlayTheDocument) {
    auto document = documentWith({{"00200032", "0\\0\\0"}, {"00280030", "1\\1"}, {"00100010", "X"}});
    // Frame 0 replaces a tag that the document has; frame 1 replaces one and adds 00209057, which
    // the document lacks. That covers both effects of the overlay.
    document.frameTags = {{{"00200032", "0\\0\\5"}}, {{"00280030", "0.5\\0.5"}, {"00209057", "2"}}};
    struct Case {
        int frame;
        DICOMTags expected;
    };
    // An index without a frame record, negative or too large, yields the plain document tags
    // rather than an error. geometry() is stricter and returns nothing for such an index.
    const Case cases[] = {
        {0, {{"00200032", "0\\0\\5"}, {"00280030", "1\\1"}, {"00100010", "X"}}},
        {1, {{"00200032", "0\\0\\0"}, {"00280030", "0.5\\0.5"}, {"00100010", "X"}, {"00209057", "2"}}},
        {2, document.tags},
        {-1, document.tags},
        {1000000, document.tags},
    };
    for (const auto& c : cases) EXPECT_EQ(document.attributes(c.frame), c.expected) << c.frame;
    EXPECT_EQ(document.tag("00100010"), "X");
    // An absent tag gives nullopt, which callers can tell from a present but empty value.
    EXPECT_EQ(document.tag("00100020"), std::nullopt);
}

// Reading real files goes through the codec.
TEST(DICOMDocumentRead, ReadsAFileThroughTheCodec) {
    const TestFolder folder("document-read");
    // Two rows of three columns, so swapped dimensions would show up in the checks below.
    DicomTestDataSet dataSet = greyImage16(2, 3, {1, 2, 3, 4, 5, 6});
    dataSet.set(0x0008, 0x0060, "CS", "MR")
        .set(0x0010, 0x0010, "PN", "Ivanov^Petr")
        .set(0x0020, 0x000d, "UI", "1.2.3")
        .set(0x0020, 0x000e, "UI", "1.2.3.4")
        .set(0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0")
        .set(0x0020, 0x0032, "DS", "-10\\-20\\30")
        .set(0x0028, 0x0030, "DS", "0.5\\0.75");
    // The blank in the file name makes the url check cover a path that is not plain letters and
    // digits.
    const auto path = folder / "IM 0001.dcm";
    writeDicomFile(path, dataSet);

    const auto document = DICOMDocument::read(path);
    EXPECT_EQ(document.url, fileURL(path));
    EXPECT_EQ(document.rows(), 2);
    EXPECT_EQ(document.columns(), 3);
    EXPECT_TRUE(document.isImage());
    EXPECT_EQ(document.modality(), "MR");
    EXPECT_EQ(document.patientName(), "Ivanov Petr");
    EXPECT_EQ(document.studyID(), "1.2.3");
    EXPECT_EQ(document.seriesID(), "1.2.3.4");
    EXPECT_EQ(document.tags.at("00200032"), "-10\\-20\\30");
    // The transfer syntax was not set on the data set above, yet it has to appear among the tags
    // next to the data elements.
    EXPECT_EQ(document.tags.at("00020010"), kExplicitLittle);
    // Pixel data must stay out of the tags that read() delivers, although the file written above
    // contains it.
    EXPECT_FALSE(document.tags.contains("7fe00010"));
    // Works because orientation, position and spacing were all set above; without any one of them
    // there would be no geometry. Of the spacing 0.5\0.75 the first number is the distance between
    // rows.
    const auto geometry = document.geometry(0);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->origin, DICOMVector(-10, -20, 30));
    EXPECT_EQ(geometry->rowSpacing, 0.5);
    EXPECT_EQ(geometry->columnSpacing, 0.75);
}

TEST(DICOMDocumentRead, FailureNamesTheCodecsReasonInRussian) {
    const TestFolder folder("document-read-failure");
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before read() opens it.
    std::ofstream(folder / "notes.txt") << "not a DICOM file";
    for (const auto& path : {folder / "notes.txt", folder / "missing.dcm"}) {
        try {
            DICOMDocument::read(path);
            // ADD_FAILURE does not return, so the second path is still tried when the first one
            // raises no error.
            ADD_FAILURE() << path << ": no error";
        } catch (const DICOMError& error) {
            // An unreadable file and a missing one give the same text; callers cannot tell them
            // apart by the message.
            EXPECT_STREQ(error.what(),
                         "Не удалось прочитать заголовок DICOM: файл повреждён или не является файлом DICOM")
                << path;
        }
    }
}

TEST(DICOMDocumentRead, RealFileWithLatin1CharacterSet) {
    const auto document = DICOMDocument::read(pydicomTestFile("CT_small.dcm"));
    EXPECT_EQ(document.modality(), "CT");
    EXPECT_EQ(document.rows(), 128);
    EXPECT_EQ(document.columns(), 128);
    EXPECT_EQ(document.patientName(), "CompressedSamples CT1");
    // Only the presence of a geometry is checked here; the test above pins the numbers on a file
    // with known values.
    EXPECT_TRUE(document.geometry(0).has_value());
}

}  // namespace varnholt
