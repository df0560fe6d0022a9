/*
 * Writes the training journal as one JSON document, reads it back, and merges the bookmarks of a
 * read journal into those already held. Dates in the session and bookmarks use the ISO 8601 coding
 * in both directions, so the encoder and decoder must change together. An import returns just the
 * merged bookmarks; the session and attempt in the file are decoded but not handed on.
 */
#include "simulator/training_journal.h"

#include <unordered_set>

#include "simulator/json_fields.h"
#include "simulator/training_session_json.h"

namespace varnholt {

using nlohmann::json;
namespace field = json_fields;

std::string encodeTrainingJournal(const TrainingWorkspace& journal) {
    // Starting from an explicit array makes an empty list come out as [] rather than null.
    json bookmarks = json::array();
    for (const VideoBookmark& bookmark : journal.bookmarks) bookmarks.push_back(toJSON(bookmark, DateCoding::iso8601));
    // The object type keeps its keys in ascending byte order at every level.
    json document = {{"format", journal.format},
                     {"disclaimer", journal.disclaimer},
                     {"exportedAt", field::date(journal.exportedAt, "exportedAt", DateCoding::iso8601)},
                     {"session", toJSON(journal.session, DateCoding::iso8601)},
                     {"bookmarks", std::move(bookmarks)}};
    if (journal.attempt) document["attempt"] = toJSON(*journal.attempt);
    return document.dump(2);
}

namespace {

TrainingWorkspace journalFromJSON(const json& document) {
    const field::Members object(document, "journal");
    TrainingWorkspace journal;
    journal.format = object.text("format");
    journal.disclaimer = object.text("disclaimer");
    journal.exportedAt = object.date("exportedAt", DateCoding::iso8601);
    // The nested readers get the same date coding as the encoder used; a different one would not
    // match the stored dates.
    journal.session = trainingSessionFromJSON(object.required("session"), DateCoding::iso8601);
    for (const json& item : object.array("bookmarks"))
        journal.bookmarks.push_back(videoBookmarkFromJSON(item, DateCoding::iso8601));
    if (const json* attempt = object.optional("attempt")) journal.attempt = anonymousAttemptFromJSON(*attempt);
    return journal;
}

}  // namespace

TrainingWorkspace decodeTrainingJournal(std::string_view text) { return field::decodeDocument(text, journalFromJSON); }

void checkTrainingJournalSize(std::optional<uint64_t> fileSize) {
    // An unknown size passes, because the first test fails before the value is read. A file of
    // exactly 20,000,000 bytes is already refused.
    if (fileSize && *fileSize >= kTrainingJournalSizeLimit)
        throw TrainingJournalError(TrainingJournalError::Reason::tooLarge, "Файл разбора слишком велик для открытия.");
}

std::vector<VideoBookmark> mergeJournalBookmarks(const std::vector<VideoBookmark>& held, std::string_view fileText) {
    TrainingWorkspace journal;
    try {
        journal = decodeTrainingJournal(fileText);
    } catch (const DataDecodingError& error) {
        // The decoder's own message is kept, so the caller handles one error type without losing
        // the detail.
        throw TrainingJournalError(TrainingJournalError::Reason::undecodable, error.what());
    }
    // The tag is compared after full decoding, so a foreign document that lacks a required key is
    // reported as undecodable, not as a wrong format.
    if (journal.format != kTrainingJournalFormat)
        throw TrainingJournalError(TrainingJournalError::Reason::wrongFormat,
                                   "Файл разбора повреждён или имеет другой формат.");
    // The set holds the ids of the held bookmarks and is not extended during the merge. With held
    // A, B and file B, C, C the result is A, B, C, C.
    std::unordered_set<UUID> known;
    for (const VideoBookmark& bookmark : held) known.insert(bookmark.id);
    std::vector<VideoBookmark> merged = held;
    // Moving is fine here because the journal is a local copy, and the id is looked up before its
    // bookmark is moved from.
    for (VideoBookmark& bookmark : journal.bookmarks)
        if (!known.contains(bookmark.id)) merged.push_back(std::move(bookmark));
    return merged;
}

}  // namespace varnholt
