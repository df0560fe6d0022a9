// The stored queue's own writer and reader against the JSON document they replace: on the
// same texts they give the same records, and what the writer writes reads back exactly.
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "assistant/surgeon_feedback.h"
#include "support/json_nesting.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kID = "0B8F3C4E-1D2A-4E5F-8A9B-0C1D2E3F4A5B";

/// The queue read through a whole JSON document after the nesting check: the reader the
/// stored form was first read with, to compare the stream reader against.
std::optional<std::vector<SurgeonFeedback>> documentDecoded(std::string_view bytes) {
    if (jsonNestingDepth(bytes) > 64) return std::nullopt;
    const Json document = Json::parse(bytes, nullptr, false);
    if (document.is_discarded() || !document.is_array()) return std::nullopt;
    std::vector<SurgeonFeedback> queue;
    for (const Json& value : document) {
        const auto text = [&value](const char* key) -> std::optional<std::string> {
            const auto found = value.find(key);
            if (found == value.end() || !found->is_string()) return std::nullopt;
            return found->get<std::string>();
        };
        if (!value.is_object()) return std::nullopt;
        const auto date = value.find("date");
        const auto idText = text("id");
        const auto id = idText ? UUID::parse(*idText) : std::nullopt;
        if (date == value.end() || !date->is_number() || !id || !text("comment") || !text("context") ||
            !text("modelID") || !text("status"))
            return std::nullopt;
        std::optional<std::string> weights;
        if (value.contains("candidateWeights") && !value["candidateWeights"].is_null()) {
            weights = text("candidateWeights");
            if (!weights) return std::nullopt;
        }
        queue.push_back(
            {*id, date->get<double>(), *text("comment"), *text("context"), *text("modelID"), *text("status"), weights});
    }
    return queue;
}

/// A stored queue of one record with the given members after "id".
std::string storedRecord(std::string_view members) { return fmt::format(R"([{{"id":"{}",{}}}])", kID, members); }

constexpr std::string_view kRest = R"("comment":"c","context":"x","modelID":"m","status":"s")";

/// A record with an unknown member of arrays `depth` deep.
std::string nestedMember(int depth) {
    return storedRecord(fmt::format(R"("date":1,{},"x":{}{})", kRest, std::string(size_t(depth), '['),
                                    std::string(size_t(depth), ']')));
}

TEST(StoredFeedbackReader, ReadsWhatTheDocumentReaderReads) {
    const std::vector<std::string> texts = {
        "[]",
        "\xEF\xBB\xBF[]",
        " \t\r\n[ ] \n",
        storedRecord(fmt::format(R"("date":1,{})", kRest)),
        storedRecord(fmt::format(R"("date":-0,{})", kRest)),
        storedRecord(fmt::format(R"("date":1E+2,{})", kRest)),
        storedRecord(fmt::format(R"("date":18446744073709551616,{})", kRest)),
        storedRecord(fmt::format(R"("date":-9223372036854775808,{})", kRest)),
        storedRecord(fmt::format(R"("date":0.30000000000000004,{})", kRest)),
        storedRecord(fmt::format(R"("date":"1","date":2,{})", kRest)),
        storedRecord(fmt::format(R"("date":2,"date":"1",{})", kRest)),
        storedRecord(fmt::format(R"("date":2,{},"comment":null)", kRest)),
        storedRecord(fmt::format(R"("date":2,{},"comment":5,"comment":"again")", kRest)),
        storedRecord(fmt::format(R"("date":2,{},"candidateWeights":"w","candidateWeights":null)", kRest)),
        storedRecord(fmt::format(R"("date":2,{},"candidateWeights":null,"candidateWeights":"w")", kRest)),
        storedRecord(fmt::format(R"("date":2,{},"candidateWeights":["w"])", kRest)),
        storedRecord(fmt::format(R"("date":2,{},"candidateWeights":false)", kRest)),
        storedRecord(fmt::format(R"("date":[2],{})", kRest)),
        storedRecord(fmt::format(R"("date":{{"date":2}},{})", kRest)),
        storedRecord(fmt::format(R"("date":2,{},"x":{{"id":5,"date":"t","y":[[{{}}],null,true]}})", kRest)),
        storedRecord(fmt::format(R"("date":2,"comment":"\u0410\ud83d\ude00\u2028\/\"\\\b\f\n\r\t\u0000",)"
                                 R"("context":"x","modelID":"m","status":"s")")),
        storedRecord(fmt::format(R"("date":2,"comment":"\ud83d","context":"x","modelID":"m","status":"s")")),
        storedRecord(fmt::format(R"("date":2,"comment":"\ude00","context":"x","modelID":"m","status":"s")")),
        storedRecord(fmt::format(R"("date":2,"comment":"a{}b","context":"x","modelID":"m","status":"s")", '\x01')),
        storedRecord(fmt::format(R"("date":2,"comment":"\xC0\xAF","context":"x","modelID":"m","status":"s")")),
        storedRecord(fmt::format(R"("date":01,{})", kRest)),
        storedRecord(fmt::format(R"("date":1.,{})", kRest)),
        storedRecord(fmt::format(R"("date":+1,{})", kRest)),
        storedRecord(fmt::format(R"("date":1,{},)", kRest)),
        storedRecord(fmt::format(R"("date":1,{})", kRest)) + " x",
        storedRecord(fmt::format(R"("date":1,{})", kRest)) + "[]",
        fmt::format(R"([{{"id":"{}","date":1,{}}},])", kID, kRest),
        fmt::format(R"([{{"id":"{}","date":1,{}}} , {{"id":"{}","date":2,{}}}])", kID, kRest,
                    "3f2504e0-4f89-11d3-9a0c-0305e82c3301", kRest),
        fmt::format(R"([{{"id":" {}","date":1,{}}}])", kID, kRest),
        fmt::format(R"([{{"date":1,{}}}])", kRest),
        "[[]]",
        "[{}]",
        "{}",
        R"({"a":[]})",
        "[1]",
        "[null]",
        "5",
        "\"[]\"",
        storedRecord(fmt::format(R"("date":1e-400,{})", kRest)),
        storedRecord(fmt::format(R"("date":1e400,{})", kRest)),
        storedRecord(fmt::format(R"("date":1,{},"x":-1E400)", kRest)),
        std::string("[]\0[", 4),
        std::string("[\0]", 3),
        std::string("[]\0", 3) + std::string(100, '['),
        nestedMember(62),
        nestedMember(63),
        std::string("\0", 1),
        "\xEF\xBB[]",
        "[",
        "",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(decodeStoredFeedback(text), documentDecoded(text)) << text;
    }
    EXPECT_TRUE(decodeStoredFeedback(nestedMember(62)));  // 64 open at once
    EXPECT_FALSE(decodeStoredFeedback(nestedMember(63)));
}

TEST(StoredFeedbackWriter, WritesTrickyTextsThatReadBackAndEqualTheDocumentWriter) {
    const std::vector<std::string> texts = {
        "",
        "\"quoted\" \\back\\slash\\",
        std::string("\0\x01\x1F\x7F control", 13),
        "\b\f\n\r\t",
        "line\xE2\x80\xA8separator\xE2\x80\xA9paragraph",
        "non-BMP \xF0\x9F\x98\x80 \xF0\x90\x80\x80",
        "Русский «текст» — L5–S1",
        "/ solidus </script>",
    };
    std::vector<SurgeonFeedback> queue;
    for (const std::string& text : texts) {
        queue.push_back({UUID::random(), 819454530.125, text, text, text, text, std::nullopt});
        queue.push_back({UUID::random(), -0.5, "c", "x", "m", "s", text});
    }
    for (const double date : {0.0, -0.0, 1e300, 5e-324, 8e9, -1.0}) {
        queue.push_back({UUID::random(), date, "c", "x", "m", "s", std::nullopt});
    }
    const std::string written = encodeStoredFeedback(queue);
    EXPECT_EQ(decodeStoredFeedback(written), queue);
    EXPECT_EQ(documentDecoded(written), queue);
    EXPECT_EQ(written.find('\n'), std::string::npos);

    Json document = Json::array();
    for (const SurgeonFeedback& record : queue) {
        Json value = {{"id", record.id.text()},    {"date", record.date},       {"comment", record.comment},
                      {"context", record.context}, {"modelID", record.modelID}, {"status", record.status}};
        if (record.candidateWeights) value["candidateWeights"] = *record.candidateWeights;
        document.push_back(std::move(value));
    }
    EXPECT_EQ(Json::parse(written), document);
    EXPECT_EQ(written, document.dump());  // the same text, member order and number forms included
}

TEST(StoredFeedbackWriter, WritesTextThatIsNotUTF8AsTheDocumentWriterDoes) {
    for (const std::string text : {"a\xFF\xFE"
                                   "b",
                                   "\xC0\xAF", "cut \xD0", "\xED\xA0\x80 surrogate"}) {
        const std::vector<SurgeonFeedback> queue{{UUID::random(), 1, text, "x", "m", "s", text}};
        const std::string written = encodeStoredFeedback(queue);
        const auto back = decodeStoredFeedback(written);
        ASSERT_TRUE(back) << text;
        const std::string replaced = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
        EXPECT_EQ(back->front().comment, Json::parse(replaced).get<std::string>()) << text;
        EXPECT_EQ(back->front().candidateWeights, back->front().comment);
    }
}

}  // namespace

}  // namespace varnholt
