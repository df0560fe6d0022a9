// Damaged text at every entry point that decodes a stored or opened document: numbers out
// of range, huge integers, wrong types, truncated text and deep nesting are all refused
// as undecodable data, never as another exception that would end the program.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulator/course_module.h"
#include "simulator/data_coding.h"
#include "simulator/event_scheduler.h"
#include "simulator/source_record.h"
#include "simulator/training_journal.h"
#include "simulator/training_session_json.h"
#include "simulator/video_bookmark.h"

namespace varnholt {

namespace {

using nlohmann::json;

constexpr std::string_view kSlot = "\"<damaged value>\"";

VideoBookmark bookmark() { return *VideoBookmark::make("note", "movie", 4.5, SurgicalTool::probe, Timestamp{7.0e8}); }

/// The text of `document` with the member at `where` replaced by the slot for raw text.
std::string withSlot(json document, const char* where) {
    document[json::json_pointer(where)] = kSlot.substr(1, kSlot.size() - 2);
    return document.dump();
}

/// One way into the decoders: a valid document with a slot at a member the decoder reads,
/// a raw value that fits the slot, and the decoding itself; `refuses` is true when the
/// text was refused as undecodable.
struct EntryPoint {
    const char* name;
    std::string document;
    std::function<bool(std::string_view)> refuses;
    std::string fitting = "1";
};

template <class Decode>
std::function<bool(std::string_view)> refusedAsUndecodable(Decode decode) {
    return [decode](std::string_view text) {
        try {
            decode(text);
        } catch (const DataDecodingError&) {
            return true;
        }
        return false;
    };
}

std::vector<EntryPoint> entryPoints() {
    TrainingWorkspace journal;
    journal.bookmarks = {bookmark()};
    const json exported = json::parse(encodeTrainingJournal(journal));
    return {
        {"videoBookmarks", withSlot(json::parse(encodeBookmarksForPreferences({bookmark()})), "/0/seconds"),
         refusedAsUndecodable(decodeBookmarksFromPreferences)},
        {"lastTrainingSession", withSlot(json::parse(encodeSessionForPreferences({})), "/stageIndex"),
         refusedAsUndecodable(decodeSessionFromPreferences)},
        {"journal", withSlot(exported, "/bookmarks/0/seconds"), refusedAsUndecodable(decodeTrainingJournal)},
        {"journal import", withSlot(exported, "/bookmarks/0/seconds"),
         [](std::string_view text) {
             try {
                 mergeJournalBookmarks({}, text);
             } catch (const TrainingJournalError& error) {
                 return error.reason == TrainingJournalError::Reason::undecodable;
             }
             return false;
         }},
        {"event-model",
         withSlot(json::parse(R"({"modelType": "conditional-categorical-teaching-sampler-v1", "provenance": "p",
                                   "clinicallyValidated": false,
                                   "rows": [{"stage": "plan", "weights": {"venousBleeding": 1}}]})"),
                  "/rows/0/weights/venousBleeding"),
         refusedAsUndecodable(decodeEventScheduler)},
        {"course", withSlot(json::array({toJSON(CourseModule{"m", "t", "s", "p", "c", 5, {}, {}})}), "/0/minutes"),
         refusedAsUndecodable(decodeCourseModules)},
        {"catalog",
         withSlot(json::array({toJSON(SourceRecord{"s", "k", "t", "u", "u", "a", "e", "l", "c", {}, true, false})}),
                  "/0/viewed"),
         refusedAsUndecodable(decodeSourceRecords), "true"},
    };
}

/// A damage done to a valid document with a slot.
struct Damage {
    const char* name;
    std::function<std::string(const std::string& document)> apply;
};

std::string inSlot(const std::string& document, const std::string& raw) {
    std::string text = document;
    text.replace(text.find(kSlot), kSlot.size(), raw);
    return text;
}

const std::string kFourHundredDigits = "1" + std::string(400, '0');
constexpr size_t kDeep = 100'000;

const Damage kDamages[] = {
    {"NumberOverflow", [](const std::string& d) { return inSlot(d, "1e400"); }},
    {"NegativeNumberOverflow", [](const std::string& d) { return inSlot(d, "-1e400"); }},
    {"HugeInteger", [](const std::string& d) { return inSlot(d, kFourHundredDigits); }},
    {"HugeNegativeInteger", [](const std::string& d) { return inSlot(d, "-" + kFourHundredDigits); }},
    {"WholeDocumentOutOfRange", [](const std::string&) { return std::string("1e400"); }},
    {"WrongTypeText", [](const std::string& d) { return inSlot(d, R"("сорок")"); }},
    {"WrongTypeObject", [](const std::string& d) { return inSlot(d, R"({"value": 1})"); }},
    {"WrongDocumentType", [](const std::string&) { return std::string(R"("документ")"); }},
    {"Truncated", [](const std::string& d) { return inSlot(d, "1").substr(0, d.size() / 2); }},
    {"TruncatedNumber", [](const std::string& d) { return d.substr(0, d.find(kSlot)) + "1e"; }},
    {"DeepNesting", [](const std::string& d) { return inSlot(d, std::string(kDeep, '[') + std::string(kDeep, ']')); }},
    {"TruncatedDeepNesting", [](const std::string&) { return std::string(kDeep, '['); }},
    {"InvalidUTF8", [](const std::string& d) { return inSlot(d, "\"\xC3\x28\""); }},
};

TEST(SimulatorDamagedDocuments, EveryDecoderRefusesDamagedTextAsUndecodable) {
    for (const EntryPoint& entry : entryPoints()) {
        // The undamaged document decodes, so each refusal below comes from the damage.
        EXPECT_FALSE(entry.refuses(inSlot(entry.document, entry.fitting))) << entry.name;
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(std::string(entry.name) + " / " + damage.name);
            const std::string text = damage.apply(entry.document);
            bool refused = false;
            EXPECT_NO_THROW(refused = entry.refuses(text));
            EXPECT_TRUE(refused);
        }
    }
}

}  // namespace

}  // namespace varnholt
