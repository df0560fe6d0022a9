// The exported training journal: sorted pretty JSON with ISO dates, the optional attempt,
// the size limit, the format tag and the merge of bookmarks by identifier.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulator/training_journal.h"

namespace varnholt {

namespace {

using nlohmann::json;

// The dereference relies on the note holding visible text, since make gives an empty optional for
// a blank one. The date carries a fraction of 0.9, so an encoder that rounds to the nearest second
// would be told apart from one that drops the fraction.
VideoBookmark bookmark(const char* note) {
    return *VideoBookmark::make(note, "movie", 4.5, SurgicalTool::probe, Timestamp{7.0e8 + 0.9});
}

// Injecting an event gives the session one entry, which the tests read as events[0]. The attempt
// stays unset, so a test that needs it in the file must assign it.
TrainingWorkspace journal() {
    TrainingWorkspace document;
    document.exportedAt = Timestamp{7.0e8 + 0.75};
    document.session.inject(Complication::venousBleeding);
    document.bookmarks = {bookmark("one"), bookmark("two")};
    return document;
}

// The two empty optionals let the export test see that an unset value leaves its key out, and the
// comparison after decoding covers them too.
AnonymousAttempt attempt() {
    return {*UUID::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301"),
            *UUID::parse("00000000-0000-4000-8000-000000000001"),
            2,
            "L5–S1",
            "левая",
            "S1",
            "model",
            "M51.1",
            std::nullopt,
            std::nullopt,
            {4, 12, 1, 9, false, false, true}};
}

// The parsed object iterates in sorted order whatever the text says, so the order is taken from
// where each quoted key first appears in the text. This holds only while no nested key or value
// spells a top-level key earlier in the file: such a match would give that key the wrong position.
std::vector<std::string> keysInTextOrder(const std::string& text, const json& object) {
    std::vector<std::pair<size_t, std::string>> found;
    for (const auto& [key, value] : object.items()) found.emplace_back(text.find("\"" + key + "\""), key);
    std::sort(found.begin(), found.end());
    std::vector<std::string> keys;
    for (const auto& entry : found) keys.push_back(entry.second);
    return keys;
}

TEST(SimulatorJournal, SortedPrettyTextWithISODates) {
    TrainingWorkspace document = journal();
    document.attempt = attempt();
    const std::string text = encodeTrainingJournal(document);
    const json parsed = json::parse(text);
    EXPECT_EQ(keysInTextOrder(text, parsed),
              (std::vector<std::string>{"attempt", "bookmarks", "disclaimer", "exportedAt", "format", "session"}));
    // The line break and the two spaces show that the text is indented, which parsing alone would
    // not reveal.
    EXPECT_NE(text.find("\n  \"attempt\": {\n"), std::string::npos);
    EXPECT_LT(text.find("\"accepted\""), text.find("\"time\""));  // nested objects sorted too
    EXPECT_EQ(parsed["format"], "varnholt-training-0.1");
    // The timestamp counts seconds from the start of 2001 in UTC, so 7.0e8 lands on this second.
    // The export time was 0.75 later and the bookmark's date 0.9 later, yet both give the same
    // text because the fraction is dropped.
    EXPECT_EQ(parsed["exportedAt"], "2023-03-08T20:26:40Z");
    EXPECT_EQ(parsed["bookmarks"][0]["date"], "2023-03-08T20:26:40Z");
    EXPECT_TRUE(parsed["session"]["events"][0]["time"].is_string());
    EXPECT_EQ(parsed["attempt"]["caseID"], "3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    EXPECT_FALSE(parsed["attempt"].contains("operationGoal"));
    EXPECT_EQ(decodeTrainingJournal(text).attempt, attempt());
}

TEST(SimulatorJournal, NoAttemptKeyWithoutACase) {
    const json parsed = json::parse(encodeTrainingJournal(journal()));
    EXPECT_FALSE(parsed.contains("attempt"));
}

TEST(SimulatorJournal, ReadsBackWholeSecondsInUTC) {
    const TrainingWorkspace document = journal();
    const TrainingWorkspace back = decodeTrainingJournal(encodeTrainingJournal(document));
    EXPECT_EQ(back.exportedAt, Timestamp{7.0e8});
    EXPECT_EQ(back.bookmarks[1].date, Timestamp{7.0e8});
    // This time was set by inject and not by the test, so the expected value is worked out from
    // the original entry instead of being written as a constant.
    EXPECT_EQ(back.session.events[0].time.sinceReferenceDate,
              std::floor(document.session.events[0].time.sinceReferenceDate));
    EXPECT_EQ(back.session.complication, Complication::venousBleeding);
    EXPECT_FALSE(back.attempt);
}

TEST(SimulatorJournal, EncoderRefusesNonFiniteNumbersInsteadOfWritingNull) {
    TrainingWorkspace document = journal();
    // The value is assigned after construction because make would have stored zero. The JSON
    // library itself writes NaN as null, so the refusal has to come from the encoder.
    document.bookmarks[0].seconds = std::nan("");
    EXPECT_THROW(encodeTrainingJournal(document), DataEncodingError);
}

// The limit is exclusive: 20,000,000 is already refused and one less passes. An unknown size
// passes as well.
TEST(SimulatorJournal, SizeLimit) {
    EXPECT_THROW(checkTrainingJournalSize(20'000'000), TrainingJournalError);
    EXPECT_NO_THROW(checkTrainingJournalSize(19'999'999));
    EXPECT_NO_THROW(checkTrainingJournalSize(std::nullopt));
}

TEST(SimulatorJournal, ReimportingTheExportAddsNothing) {
    const TrainingWorkspace document = journal();
    const auto merged = mergeJournalBookmarks(document.bookmarks, encodeTrainingJournal(document));
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].id, document.bookmarks[0].id);
    EXPECT_EQ(merged[1].id, document.bookmarks[1].id);
    // The file holds this date without its 0.9 fraction, so equality shows that the held entry was
    // kept and not replaced by its copy from the file.
    EXPECT_EQ(merged[0].date, document.bookmarks[0].date) << "held bookmarks stay as they were";
}

TEST(SimulatorJournal, MergesNewIdentifiersInFileOrder) {
    const std::vector<VideoBookmark> held = {bookmark("held")};
    TrainingWorkspace document = journal();
    const VideoBookmark twin = bookmark("twin");
    // One held bookmark plus four in the file give four, not five: the held one is recognised and
    // skipped. The twin shares its identifier with its copy, yet both are added, so identifiers
    // are compared with the held list and not among the new entries.
    document.bookmarks = {bookmark("new-1"), held[0], twin, twin};
    json file = json::parse(encodeTrainingJournal(document));
    std::string id = file["bookmarks"][1]["id"];
    // The cast to unsigned char matters because tolower is undefined for negative values.
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    file["bookmarks"][1]["id"] = id;  // the held one, spelled in lower case
    const auto merged = mergeJournalBookmarks(held, file.dump());
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].text, "held");
    EXPECT_EQ(merged[1].text, "new-1");
    EXPECT_EQ(merged[2].text, "twin");
    EXPECT_EQ(merged[3].text, "twin");
}

// Each case edits a freshly exported file. An empty refusal means the import must succeed.
struct ImportCase {
    const char* name;
    std::function<void(json&)> change;
    std::optional<TrainingJournalError::Reason> refusal;
};

// The attempt may be missing or null, but once present it must decode, so an empty object is
// refused. The format tag is compared exactly, letter case included. A missing tag counts as
// undecodable, while a tag with another value is a wrong format.
const ImportCase kImportCases[] = {
    {"AsExported", [](json&) {}, std::nullopt},
    {"NoAttempt", [](json& f) { f.erase("attempt"); }, std::nullopt},
    {"NullAttempt", [](json& f) { f["attempt"] = nullptr; }, std::nullopt},
    {"OtherDisclaimer", [](json& f) { f["disclaimer"] = "x"; }, std::nullopt},
    {"OtherVersion", [](json& f) { f["format"] = "varnholt-training-0.2"; }, TrainingJournalError::Reason::wrongFormat},
    {"OtherCase", [](json& f) { f["format"] = "Varnholt-training-0.1"; }, TrainingJournalError::Reason::wrongFormat},
    {"NoSession", [](json& f) { f.erase("session"); }, TrainingJournalError::Reason::undecodable},
    {"NoFormat", [](json& f) { f.erase("format"); }, TrainingJournalError::Reason::undecodable},
    {"NumericDate", [](json& f) { f["exportedAt"] = 7.0e8; }, TrainingJournalError::Reason::undecodable},
    {"FractionalSeconds", [](json& f) { f["exportedAt"] = "2023-03-08T20:26:40.5Z"; },
     TrainingJournalError::Reason::undecodable},
    {"BrokenAttempt", [](json& f) { f["attempt"] = json::object(); }, TrainingJournalError::Reason::undecodable},
};

TEST(SimulatorJournal, ImportChecks) {
    TrainingWorkspace document = journal();
    document.attempt = attempt();
    const json exported = json::parse(encodeTrainingJournal(document));
    for (const ImportCase& c : kImportCases) {
        // A fresh copy for each case keeps one edit from leaking into the next.
        json file = exported;
        c.change(file);
        try {
            // Nothing is held, so both exported bookmarks count as new. If the call returns
            // although a refusal was expected, the next line reports it; if it throws, control
            // jumps to the handler, where the assertion must come before the reason is
            // dereferenced.
            EXPECT_EQ(mergeJournalBookmarks({}, file.dump()).size(), 2u) << c.name;
            EXPECT_FALSE(c.refusal) << c.name;
        } catch (const TrainingJournalError& error) {
            ASSERT_TRUE(c.refusal) << c.name << ": " << error.what();
            EXPECT_EQ(error.reason, *c.refusal) << c.name;
        }
    }
    EXPECT_THROW(mergeJournalBookmarks({}, "not json"), TrainingJournalError);
}

}  // namespace

}  // namespace varnholt
