#include "simulator/training_journal.h"

#include <unordered_set>

#include "simulator/json_fields.h"
#include "simulator/training_session_json.h"

using nlohmann::json;
namespace field = json_fields;

std::string encodeTrainingJournal(const TrainingWorkspace& journal) {
    json bookmarks = json::array();
    for (const VideoBookmark& bookmark : journal.bookmarks)
        bookmarks.push_back(toJSON(bookmark, DateCoding::iso8601));
    // The object type keeps its keys in ascending byte order at every level.
    json document = {{"format", journal.format},
                     {"disclaimer", journal.disclaimer},
                     {"exportedAt", field::date(journal.exportedAt, "exportedAt", DateCoding::iso8601)},
                     {"session", toJSON(journal.session, DateCoding::iso8601)},
                     {"bookmarks", std::move(bookmarks)}};
    if (journal.attempt) document["attempt"] = toJSON(*journal.attempt);
    return document.dump(2);
}

TrainingWorkspace decodeTrainingJournal(std::string_view text) {
    const json document = field::parse(text);
    const json& object = field::object(document, "journal");
    TrainingWorkspace journal;
    journal.format = field::text(field::required(object, "format"), "format");
    journal.disclaimer = field::text(field::required(object, "disclaimer"), "disclaimer");
    journal.exportedAt =
        field::date(field::required(object, "exportedAt"), "exportedAt", DateCoding::iso8601);
    journal.session = trainingSessionFromJSON(field::required(object, "session"), DateCoding::iso8601);
    const json& bookmarks = field::required(object, "bookmarks");
    if (!bookmarks.is_array()) field::throwWrongType("bookmarks");
    for (const json& item : bookmarks)
        journal.bookmarks.push_back(videoBookmarkFromJSON(item, DateCoding::iso8601));
    if (const json* attempt = field::optional(object, "attempt"))
        journal.attempt = anonymousAttemptFromJSON(*attempt);
    return journal;
}

void checkTrainingJournalSize(std::optional<uint64_t> fileSize) {
    if (fileSize && *fileSize >= kTrainingJournalSizeLimit)
        throw TrainingJournalError(TrainingJournalError::Reason::tooLarge,
                                   "Файл разбора слишком велик для открытия.");
}

std::vector<VideoBookmark> mergeJournalBookmarks(const std::vector<VideoBookmark>& held,
                                                 std::string_view fileText) {
    TrainingWorkspace journal;
    try {
        journal = decodeTrainingJournal(fileText);
    } catch (const DataDecodingError& error) {
        throw TrainingJournalError(TrainingJournalError::Reason::undecodable, error.what());
    }
    if (journal.format != kTrainingJournalFormat)
        throw TrainingJournalError(TrainingJournalError::Reason::wrongFormat,
                                   "Файл разбора повреждён или имеет другой формат.");
    std::unordered_set<UUID> known;
    for (const VideoBookmark& bookmark : held) known.insert(bookmark.id);
    std::vector<VideoBookmark> merged = held;
    for (VideoBookmark& bookmark : journal.bookmarks)
        if (!known.contains(bookmark.id)) merged.push_back(std::move(bookmark));
    return merged;
}
