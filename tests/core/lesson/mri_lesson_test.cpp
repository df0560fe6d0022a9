// Decoding the lesson file: every key required, types checked, other keys ignored, and
// the sequence matched exactly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "lesson/lesson_error.h"
#include "lesson/lesson_texts.h"
#include "lesson/mri_lesson.h"
#include "support/file_bytes.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;
using ::testing::ThrowsMessage;

// Each call reads and parses the file again, so a change made by one row cannot leak into the
// next. The rows index volumes 0 and 1, so the file must hold at least two.
Json bundledJson() { return Json::parse(readBytes(std::filesystem::path(VARNHOLT_BUNDLE_DIR) / "mri-lesson.json")); }

struct LessonCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(Json&);
    std::string_view message;  // empty: decodes to the same volumes as the bundled file
};

const LessonCase kLessonCases[] = {
    {"Unchanged", [](Json&) {}, {}},
    {"UnknownKeysIgnored",
     [](Json& j) {
         j["extra"] = 1;
         j["volumes"][0]["note"] = "x";
     },
     {}},
    {"UnusedVolumeFieldsChanged",
     [](Json& j) {
         // The new values keep their JSON kinds (integer, arrays of numbers, text) but not their
         // lengths or form. They must still decode, so a decoder that began to check these
         // contents would fail this row.
         j["volumes"][0]["packedBytes"] = 1;
         j["volumes"][0]["dimensions"] = Json::array({2, 3});
         j["volumes"][0]["spacing"] = Json::array({9.5});
         j["volumes"][0]["sourceSHA256"] = "none";
     },
     {}},
    {"FindingMissing", [](Json& j) { j.erase("finding"); }, lesson_text::kDataMissing},
    {"VolumesMissing", [](Json& j) { j.erase("volumes"); }, lesson_text::kDataMissing},
    {"VolumeDigestMissing", [](Json& j) { j["volumes"][1].erase("niftiSHA256"); }, lesson_text::kDataMissing},
    {"FlagAsText", [](Json& j) { j["patientSpecificToUser"] = "false"; }, lesson_text::kDataMalformed},
    {"PackedBytesFractional", [](Json& j) { j["volumes"][0]["packedBytes"] = 1.5; }, lesson_text::kDataMalformed},
    {"SpacingAsText", [](Json& j) { j["volumes"][0]["spacing"] = Json::array({"1"}); }, lesson_text::kDataMalformed},
    {"NotAnObject", [](Json& j) { j = Json::array(); }, lesson_text::kDataMalformed},
};

class MRILessonFile : public ::testing::TestWithParam<LessonCase> {};

TEST_P(MRILessonFile, DecodesAsTheTableSays) {
    Json json = bundledJson();
    GetParam().change(json);
    const std::string text = json.dump();
    if (GetParam().message.empty()) {
        const OpenMRILesson lesson = decodeMRILesson(text);
        // An ASSERT, because the lines below index volumes 0 and 1 and must not run on a shorter
        // list.
        ASSERT_EQ(lesson.volumes.size(), 2u);
        EXPECT_EQ(lesson.volumes[0].sequence, "T2");
        EXPECT_EQ(lesson.volumes[1].resource, "SPIDER29-T1");
        // A SHA-256 digest is 32 bytes, which makes 64 hex digits.
        EXPECT_EQ(lesson.volumes[1].niftiSHA256.size(), 64u);
    } else {
        // Given a plain string, ThrowsMessage compares the whole message, so a missing key
        // reported as malformed data fails the row.
        EXPECT_THAT([&] { decodeMRILesson(text); }, ThrowsMessage<LessonError>(std::string(GetParam().message)));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MRILessonFile, ::testing::ValuesIn(kLessonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The text breaks off after a key. The JSON parser's own exception must not escape: callers get a
// LessonError, as for wrong types.
TEST(MRILessonFile, TextThatIsNotJSONIsMalformed) {
    EXPECT_THAT([] { decodeMRILesson("{\"id\": "); },
                ThrowsMessage<LessonError>(std::string(lesson_text::kDataMalformed)));
}

TEST(MRILessonSequence, IsMatchedExactly) {
    const OpenMRILesson lesson = decodeMRILesson(bundledJson().dump());
    EXPECT_EQ(lessonVolume(lesson, "T1").resource, "SPIDER29-T1");
    // A change of case, a trailing space, an absent sequence and an empty name: folding case,
    // trimming or falling back to a default volume would each break one of these.
    for (const char* absent : {"t1", "T1 ", "FLAIR", ""})
        EXPECT_THAT([&] { lessonVolume(lesson, absent); },
                    ThrowsMessage<LessonError>(std::string(lesson_text::kNoSuchFile)))
            << absent;
}

}  // namespace

}  // namespace varnholt
