#pragma once
// The exported training journal, format "varnholt-training-0.1": the current session,
// every bookmark and, when a case is selected, its name-free rehearsal record. Written
// as pretty-printed JSON with the keys of every object in ascending byte order and
// every date as ISO 8601 UTC text with whole seconds. File access belongs to the caller.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/anonymous_attempt.h"
#include "simulator/data_coding.h"
#include "simulator/timestamp.h"
#include "simulator/training_session.h"
#include "simulator/video_bookmark.h"

namespace varnholt {

inline constexpr std::string_view kTrainingJournalFormat = "varnholt-training-0.1";
inline constexpr std::string_view kTrainingJournalDisclaimer =
    "Educational notes and prototype session; not a competency certificate or patient-specific plan.";
/// A journal file of this many bytes or more is refused before it is read.
inline constexpr uint64_t kTrainingJournalSizeLimit = 20'000'000;

struct TrainingWorkspace {
    std::string format{kTrainingJournalFormat};
    std::string disclaimer{kTrainingJournalDisclaimer};
    Timestamp exportedAt;
    TrainingSession session;
    std::vector<VideoBookmark> bookmarks;
    std::optional<AnonymousAttempt> attempt;  ///< the key is left out when empty
};

/// Why an import was refused; what() is a Russian sentence.
class TrainingJournalError : public std::runtime_error {
public:
    enum class Reason { tooLarge, undecodable, wrongFormat };
    TrainingJournalError(Reason reason, const std::string& message) : std::runtime_error(message), reason(reason) {}
    Reason reason;
};

/// The file text. Throws DataEncodingError (e.g. a non-finite number); never returns
/// an empty text.
std::string encodeTrainingJournal(const TrainingWorkspace& journal);
/// Reads a journal; "attempt" may be missing or null, the other five keys are required.
/// Throws DataDecodingError. The format tag is not checked here.
TrainingWorkspace decodeTrainingJournal(std::string_view text);

/// Throws TrainingJournalError(tooLarge) when `fileSize` is known and at least the limit.
void checkTrainingJournalSize(std::optional<uint64_t> fileSize);

/// The import: decodes `fileText` (undecodable), requires the exact format tag
/// (wrongFormat), and returns `held` followed, in file order, by every file bookmark whose
/// id is not among `held`. File bookmarks are not compared with each other.
std::vector<VideoBookmark> mergeJournalBookmarks(const std::vector<VideoBookmark>& held, std::string_view fileText);

}  // namespace varnholt
