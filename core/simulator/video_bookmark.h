#pragma once
// A note on a moment of an operative recording. Bookmarks are the same only by `id`
// (the journal import merges by it), so the type has no equality of its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator/data_coding.h"
#include "simulator/surgical_tool.h"
#include "simulator/timestamp.h"
#include "support/uuid_value.h"

namespace varnholt {

struct VideoBookmark {
    UUID id;               ///< made fresh when the bookmark is created
    std::string sourceID;  ///< identifier of the recording
    double seconds = 0;    ///< playback time of the mark; always finite
    std::string text;      ///< the note, trimmed; never empty when made by make()
    std::string tool;      ///< raw value of the instrument selected at the moment of the mark
    Timestamp date;        ///< when the mark was made

    /// A new bookmark, or nothing when `note` is blank after trimming white space and line
    /// breaks from both ends. A non-finite `seconds` (NaN, ±infinity) is stored as 0.
    static std::optional<VideoBookmark> make(std::string_view note, std::string sourceID, double seconds,
                                             SurgicalTool tool, Timestamp date);
};

/// `text` without the Unicode white space and line breaks at both ends (UTF-8).
std::string trimmedNote(std::string_view note);

/// Exactly the keys "id", "sourceID", "seconds", "text", "tool", "date". Encoding throws
/// DataEncodingError for a non-finite number; decoding requires all six keys.
nlohmann::json toJSON(const VideoBookmark& bookmark, DateCoding dates);
VideoBookmark videoBookmarkFromJSON(const nlohmann::json& value, DateCoding dates);

/// The preferences form ("videoBookmarks"): one compact JSON array, dates as reference
/// seconds. Throws DataEncodingError; nothing is written by the caller then.
std::string encodeBookmarksForPreferences(const std::vector<VideoBookmark>& bookmarks);
/// Reads that form; one undecodable entry discards the whole array (DataDecodingError).
std::vector<VideoBookmark> decodeBookmarksFromPreferences(std::string_view text);

}  // namespace varnholt
