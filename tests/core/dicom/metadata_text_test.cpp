/*
 * Checks the quick splitter for the codec's compact metadata JSON against the general JSON parser.
 * The splitter either returns views of the still encoded values or declines, and a declined text
 * is left to the parser. The comparison test therefore lays each text out twice, once as the
 * splitter accepts it and once as it does not, and asks parseMetadata for equal documents. Fixed
 * texts pin down which shapes are accepted and that a repeated key ends with its last value.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dicom/dicom_document.h"
#include "dicom/dicom_metadata_text.h"
#include "metadata_json.h"

namespace varnholt {

namespace {

// The same JSON laid out with line breaks and indentation: no longer the codec's
// shape, so it goes through the JSON parser.
std::string indented(const std::string& metadata) { return nlohmann::json::parse(metadata).dump(2); }

// The members in the codec's order ("tags", "frames", "references"), without
// whitespace; metadataJSON gives them in the parser's alphabetical order.
std::string codecShape(const std::string& metadata) {
    // Parsing merges repeated keys, so a text that has to keep them cannot pass through here; the
    // repeated-key test writes its JSON out by hand.
    const auto json = nlohmann::json::parse(metadata);
    return "{\"tags\":" + json["tags"].dump() + ",\"frames\":" + json["frames"].dump() +
           ",\"references\":" + json["references"].dump() + "}";
}

}  // namespace

TEST(DICOMMetadataText, SplitsTheCodecShapeIntoViews) {
    // Keys keep the order of the text, here 00280010 before 00020010, and values stay in base64.
    // The literal lives as long as the program, so views into it remain valid after the call.
    const auto split = splitDICOMMetadataText(
        R"({"tags":{"00280010":"AAI=","00020010":""},"frames":[{},{"00200032":"MQ=="}],"references":["QQ==","Qg=="]})");
    ASSERT_TRUE(split);
    ASSERT_EQ(split->tags.size(), 2u);
    EXPECT_EQ(split->tags[0].key, "00280010");
    EXPECT_EQ(split->tags[0].value, "AAI=");
    EXPECT_EQ(split->tags[1].key, "00020010");
    EXPECT_EQ(split->tags[1].value, "");
    ASSERT_EQ(split->frames.size(), 2u);
    EXPECT_TRUE(split->frames[0].empty());
    ASSERT_EQ(split->frames[1].size(), 1u);
    EXPECT_EQ(split->frames[1][0].value, "MQ==");
    EXPECT_EQ(split->references, (std::vector<std::string_view>{"QQ==", "Qg=="}));

    // Empty members still have the codec's shape: the result holds a value with three empty lists,
    // while a refused text gives no value at all.
    const auto empty = splitDICOMMetadataText(R"({"tags":{},"frames":[],"references":[]})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->tags.empty() && empty->frames.empty() && empty->references.empty());
}

TEST(DICOMMetadataText, LeavesEveryOtherShapeToTheParser) {
    const char* texts[] = {
        "",
        R"({"tags":{},"frames":[],"references":[]} )",
        R"( {"tags":{},"frames":[],"references":[]})",
        R"({"tags":{ },"frames":[],"references":[]})",
        R"({"tags":{"a":"\u0041"},"frames":[],"references":[]})",
        "{\"tags\":{\"a\":\"\xc3\xa9\"},\"frames\":[],\"references\":[]}",
        "{\"tags\":{\"a\":\"\t\"},\"frames\":[],\"references\":[]}",
        R"({"tags":{"a":1},"frames":[],"references":[]})",
        R"({"tags":{"a":"QQ=="},"frames":["QQ=="],"references":[]})",
        R"({"tags":{},"frames":[],"references":[1]})",
        R"({"tags":{},"frames":[],"references":[],"x":1})",
        R"({"frames":[],"tags":{},"references":[]})",
        R"({"tags":{"a":"QQ==",},"frames":[],"references":[]})",
        R"({"tags":{},"frames":[],"references":[]}{})",
        R"({"tags":{},"frames":[],"references":[])",
        R"({"tags":{"a":"QQ==)",
    };
    for (const char* text : texts) EXPECT_FALSE(splitDICOMMetadataText(text)) << text;
}

TEST(DICOMMetadataText, DocumentIsTheSameWithOrWithoutTheParser) {
    struct Case {
        const char* what;
        std::string metadata;
    };
    const Case cases[] = {
        {"plain tags, frames and references",
         metadataJSON({{"00100010", "Doe^John "}, {"00280010", std::string("\x00\x02", 2)}},
                      {{{"00200032", "1\\2\\3"}}, {}}, {"IMAGES\\IM1"})},
        {"Latin-1 text beside ASCII text",
         metadataJSON({{"00080005", "ISO_IR 100"}, {"00100010", "M\xfcller^J\xf6rg"}, {"00080060", "CT"}})},
        {"Latin-1 document with ASCII text only",
         metadataJSON({{"00080005", "ISO_IR 100"}, {"00100010", "Doe^John"}}, {{{"00280030", "0.5\\0.5"}}})},
        {"Latin-1 text that is not valid UTF-8, undeclared", metadataJSON({{"00100010", "M\xfcller"}})},
        {"Cyrillic", metadataJSON({{"00080005", "ISO_IR 144"},
                                   {"00100010",
                                    "\xbb\xee\xda"
                                    "ce\xdc\xd5\xd2^\xbd\xd8\xda"}})},
        {"Japanese code extension", metadataJSON({{"00080005", "\\ISO 2022 IR 87"}, {"00100010", "Yamada^Tarou"}})},
        {"unknown character set", metadataJSON({{"00080005", "ISO_IR 999"}, {"00100010", "Doe"}})},
        {"invalid base64", R"({"tags":{"00100010":"QQ"},"frames":[],"references":["%%%%"]})"},
    };
    for (const auto& c : cases) {
        // metadataJSON puts frames and references before tags, an order the splitter refuses, so
        // the text is rebuilt first.
        const std::string metadata = codecShape(c.metadata);
        // Without this check a refused text would go through the parser on both sides, and the
        // comparison below would prove nothing.
        ASSERT_TRUE(splitDICOMMetadataText(metadata)) << c.what;
        EXPECT_EQ(DICOMDocument::parseMetadata("file:///x", metadata),
                  DICOMDocument::parseMetadata("file:///x", indented(c.metadata)))
            << c.what;
    }
}

TEST(DICOMMetadataText, RepeatedKeyKeepsTheLastValueAsTheParserDoes) {
    const auto document = DICOMDocument::parseMetadata(
        "file:///x",
        R"({"tags":{"00080060":"TVI=","00080060":"Q1Q="},"frames":[{"a":"QQ==","a":"Qg=="}],"references":[]})");
    // The split result is a list with room for both pairs, so the document has to overwrite on the
    // second one; an insert that keeps existing entries would leave the first value.
    EXPECT_EQ(document.tags.at("00080060"), "CT");
    ASSERT_EQ(document.frameTags.size(), 1u);
    EXPECT_EQ(document.frameTags[0].at("a"), "B");
}

}  // namespace varnholt
