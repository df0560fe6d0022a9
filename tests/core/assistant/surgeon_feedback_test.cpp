// The comment queue in its stored form (read back from a queue Python wrote from the form's
// description, and written so that it reads back exactly) and in its export form.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "assistant/surgeon_feedback.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

// Checks the two text forms of a feedback queue: the stored form, which encodeStoredFeedback
// writes and decodeStoredFeedback reads back, and the export, which is only written here. Queues
// come from a Python script, from literal JSON or from this helper, and are compared after passing
// through the encoder or decoder. Dates are seconds counted from 2001-01-01T00:00:00Z, kept as
// numbers in the stored form and turned into whole-second text in the export. An unreadable stored
// queue gives an empty optional, while an export that cannot be written gives an empty string.
SurgeonFeedback record(std::string comment, double date, std::optional<std::string> weights = std::nullopt) {
    return {*UUID::parse("0b8f3c4e-1d2a-4e5f-8a9b-0c1d2e3f4a5b"),
            date,
            std::move(comment),
            " контекст \n",
            "thinkingmachines/Inkling-2-Mini",
            std::string(kPendingExpertReview),
            std::move(weights)};
}

/// The keys of every object of the document in the order its text writes them, each
/// object's keys checked to be sorted.
void expectSortedKeys(const nlohmann::ordered_json& value) {
    // The value has to be an ordered_json: a plain Json sorts its keys while parsing, so the check
    // would pass whatever order the text had.
    if (value.is_object()) {
        std::vector<std::string> keys;
        for (const auto& [key, member] : value.items()) {
            keys.push_back(key);
            expectSortedKeys(member);
        }
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << value.dump();
    } else if (value.is_array()) {
        for (const auto& element : value) expectSortedKeys(element);
    }
}

TEST(StoredFeedback, ReadsAQueuePythonWroteAndWritesItBackUnchanged) {
    const TestFolder folder(currentTestName());
    const std::string command = fmt::format("/usr/bin/python3 '{}/feedback-queue/write_stored_queue.py' '{}'",
                                            VARNHOLT_TOOLS_DIR, folder.path().string());
    // The script leaves stored.json and export-records.json in the test folder. A nonzero status
    // ends the test here, before those files are read.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string stored = readBytes(folder / "stored.json");
    const auto queue = decodeStoredFeedback(stored);
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->size(), 4u);
    EXPECT_EQ((*queue)[0].id.text(), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_EQ((*queue)[0].date, 819454530.25);
    EXPECT_EQ((*queue)[0].comment, "Не путать  L5 и S1.\nПроверить отрицание «нет»");
    EXPECT_EQ((*queue)[0].context, "Случай: Ombrisk-7\tЭтап: доступ ");
    EXPECT_FALSE((*queue)[0].candidateWeights);
    EXPECT_EQ((*queue)[1].candidateWeights, "inkling-2-mini-lantrel-1");
    EXPECT_EQ((*queue)[2].status, "accepted_for_training");  // carried along as read

    const std::string written = encodeStoredFeedback(*queue);
    // Comparing parsed documents leaves key order and spacing free; only the members and their
    // values must agree.
    EXPECT_EQ(Json::parse(written), Json::parse(stored));
    // The first comment contains a line break, so this also shows that breaks inside texts are
    // written as escapes.
    EXPECT_EQ(written.find('\n'), std::string::npos);

    // Only the records are compared with Python's, so the model name and the export time of 0 have
    // no influence on the result.
    const Json exported = Json::parse(encodeFeedbackExport(*queue, "qwen2.5:7b", 0));
    EXPECT_EQ(exported["records"], Json::parse(readBytes(folder / "export-records.json")));
}

TEST(StoredFeedback, AnUnreadableRecordMakesTheWholeQueueUnreadable) {
    const std::string good =
        R"({"id":"0B8F3C4E-1D2A-4E5F-8A9B-0C1D2E3F4A5B","date":1.5,"comment":"c","context":"x","modelID":"m",)"
        R"("status":"pending_expert_review"})";
    // Adds one member after a complete set of required ones. Doubled braces are literal braces to
    // fmt. With "comment":7 the key occurs twice, and the number must still spoil the queue.
    const auto with = [](std::string_view member) {
        return fmt::format(
            R"([{{"id":"0B8F3C4E-1D2A-4E5F-8A9B-0C1D2E3F4A5B","date":1.5,"comment":"c","context":"x","modelID":"m",)"
            R"("status":"s",{}}}])",
            member);
    };
    // Several entries put a good record first, so a decoder that kept the readable part would be
    // caught. The last entry is balanced JSON nested 100,000 deep, which has to come back as a
    // plain failure.
    const std::vector<std::string> unreadable = {
        "",
        "not json",
        "{}",
        "[" + good + ",5]",
        "[" + good +
            R"(,{"id":"0B8F3C4E-1D2A-4E5F-8A9B-0C1D2E3F4A5B","date":"2026-12-20T10:15:30Z","comment":"c",)"
            R"("context":"x","modelID":"m","status":"s"}])",
        R"([{"id":"not-a-uuid","date":1,"comment":"c","context":"x","modelID":"m","status":"s"}])",
        R"([{"id":"0B8F3C4E-1D2A-4E5F-8A9B-0C1D2E3F4A5B","date":1,"context":"x","modelID":"m","status":"s"}])",
        R"([{"id":"0B8F3C4E-1D2A-4E5F-8A9B-0C1D2E3F4A5B","date":null,"comment":"c","context":"x","modelID":"m","status":"s"}])",
        with(R"("candidateWeights":5)"),
        with(R"("comment":7)"),
        "[" + good + ",\"\xff\"]",
        std::string(100'000, '[') + std::string(100'000, ']'),
    };
    for (const std::string& bytes : unreadable) {
        // The cut to 200 bytes keeps the 200,000 brackets of the last case out of the failure
        // message.
        EXPECT_FALSE(decodeStoredFeedback(bytes)) << bytes.substr(0, 200);
    }
    // Shows that the shared good record is readable by itself, so the failures above come from
    // what was added. Two records with the same id are accepted.
    EXPECT_TRUE(decodeStoredFeedback("[" + good + "," + good + "]"));
}

TEST(StoredFeedback, ReadsNullOrMissingWeightsAsAbsentAndIgnoresUnknownMembers) {
    const auto queue = decodeStoredFeedback(
        R"([{"id":"0b8f3c4e-1d2a-4e5f-8a9b-0c1d2e3f4a5b","date":-12,"comment":"c","context":"x","modelID":"m",)"
        R"("status":"s","candidateWeights":null,"reviewer":{"name":"later"}}])");
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->size(), 1u);
    EXPECT_FALSE(queue->front().candidateWeights);
    EXPECT_EQ(queue->front().date, -12);
    // Writing back normalises the record: a null weight and the unknown member disappear, and the
    // lowercase id becomes uppercase.
    const Json written = Json::parse(encodeStoredFeedback(*queue));
    EXPECT_FALSE(written[0].contains("candidateWeights"));
    EXPECT_FALSE(written[0].contains("reviewer"));
    EXPECT_EQ(written[0]["id"], "0B8F3C4E-1D2A-4E5F-8A9B-0C1D2E3F4A5B");
    // An empty array is a readable queue with no records, unlike the empty text above, which is
    // unreadable.
    EXPECT_EQ(decodeStoredFeedback("[]"), std::vector<SurgeonFeedback>());
}

TEST(StoredFeedback, WritesAQueueThatReadsBackExactly) {
    std::vector<SurgeonFeedback> queue;
    // Doubles whose shortest exact text is long, very small, negative or large. 0.1 + 0.2, for
    // example, reads back equal only if written as 0.30000000000000004.
    for (const double date : {0.1 + 0.2, 1e-7, -1234.5678, 819454530.123456789, 8e9, -0.0}) {
        queue.push_back(record("«Кавычки» \" \\ \n\t\x01 end", date));
    }
    queue.push_back(record("веса", 5, "candidate"));
    // The other records share the fixed id of the helper, so this one shows that the id is carried
    // too.
    queue.back().id = UUID::random();
    const auto back = decodeStoredFeedback(encodeStoredFeedback(queue));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, queue);
    EXPECT_EQ(decodeStoredFeedback(encodeStoredFeedback({})), std::vector<SurgeonFeedback>());
}

TEST(StoredFeedback, WritesTextThatIsNotUTF8WithReplacementCharacters) {
    // The literal is split because a hex escape takes as many hex digits as follow, and "b" is
    // one. Each of the two invalid bytes becomes its own U+FFFD, so the stored text stays valid
    // JSON.
    const std::vector<SurgeonFeedback> queue{
        record("a\xff\xfe"
               "b",
               1)};
    const auto back = decodeStoredFeedback(encodeStoredFeedback(queue));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->front().comment,
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
    EXPECT_FALSE(encodeFeedbackExport(queue, "m", 0).empty());
}

TEST(FeedbackExport, WritesSortedIndentedDocumentWithInternetDates) {
    const std::vector<SurgeonFeedback> queue{record("Первый", 819454530.75, "weights-1"), record("Второй", -0.25)};
    const std::string text = encodeFeedbackExport(queue, "qwen2.5:7b", 819454600.9);
    // Parsed twice: as ordered_json for the order of keys in the text, and further down as plain
    // Json for the values.
    const auto ordered = nlohmann::ordered_json::parse(text);
    expectSortedKeys(ordered);
    std::vector<std::string> topKeys;
    for (const auto& [key, value] : ordered.items()) topKeys.push_back(key);
    EXPECT_EQ(topKeys, (std::vector<std::string>{"exportedAt", "modelID", "records", "schema"}));
    EXPECT_NE(text.find("\n  \"records\""), std::string::npos);  // indented
    EXPECT_NE(text.find("Первый"), std::string::npos);           // not escaped
    const Json document = Json::parse(text);
    EXPECT_EQ(document["schema"], "ombrisk.corvasse.feedback/v1");
    EXPECT_EQ(document["exportedAt"], "2026-12-20T10:16:40Z");
    // The document's modelID is the argument of the call; each record keeps the modelID it was
    // made with.
    EXPECT_EQ(document["modelID"], "qwen2.5:7b");
    ASSERT_EQ(document["records"].size(), 2u);
    EXPECT_EQ(document["records"][0], (Json{{"candidateWeights", "weights-1"},
                                            {"comment", "Первый"},
                                            {"context", " контекст \n"},
                                            {"date", "2026-12-20T10:15:30Z"},
                                            {"id", "0B8F3C4E-1D2A-4E5F-8A9B-0C1D2E3F4A5B"},
                                            {"modelID", "thinkingmachines/Inkling-2-Mini"},
                                            {"status", "pending_expert_review"}}));
    EXPECT_FALSE(document["records"][1].contains("candidateWeights"));
    // The date -0.25 lies before the reference instant, so dropping the fraction moves it back to
    // the previous second, not forward to 0.
    EXPECT_EQ(document["records"][1]["date"], "2000-12-31T23:59:59Z");
}

TEST(FeedbackExport, AnEmptyQueueHasAllMembersAndNoRecords) {
    const Json document = Json::parse(encodeFeedbackExport({}, "m", 0));
    EXPECT_EQ(document, (Json{{"exportedAt", "2001-01-01T00:00:00Z"},
                              {"modelID", "m"},
                              {"records", Json::array()},
                              {"schema", "ombrisk.corvasse.feedback/v1"}}));
}

TEST(FeedbackExport, DatesDropTheirFractionAndOnlyFourDigitYearsAreWritten) {
    struct Case {
        double date;
        const char* text;
    };
    // Fractions are dropped towards the past: 0.999 gives second 0, -0.001 gives second -1. The
    // two accepted extremes are the first second of year 1 and the last of year 9999; one second
    // beyond either gives empty text, as do NaN and infinity.
    const Case cases[] = {
        {0, "2001-01-01T00:00:00Z"},
        {0.999, "2001-01-01T00:00:00Z"},
        {-0.001, "2000-12-31T23:59:59Z"},
        {-31622400, "2000-01-01T00:00:00Z"},
        {730943999.999999, "2024-02-29T23:59:59Z"},
        {-978307200, "1970-01-01T00:00:00Z"},
        {-63113904000, "0001-01-01T00:00:00Z"},
        {252423993599, "9999-12-31T23:59:59Z"},
        {252423993600, ""},
        {-63113904001, ""},
        {1e300, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(feedbackInternetDate(c.date), c.text) << fmt::format("{}", c.date);
    // One date that cannot be written empties the whole export, whether it is the export time or,
    // as below, the date of a single record.
    EXPECT_EQ(encodeFeedbackExport({}, "m", 1e300), "");
    EXPECT_EQ(encodeFeedbackExport(std::vector{record("c", 1e300)}, "m", 0), "");
}

}  // namespace

}  // namespace varnholt
