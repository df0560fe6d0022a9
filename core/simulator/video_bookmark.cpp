#include "simulator/video_bookmark.h"

#include <cmath>
#include <utility>

#include "simulator/json_fields.h"

namespace varnholt {

using nlohmann::json;
namespace field = json_fields;

namespace {

/// Unicode White_Space, which includes the line breaks U+000A…U+000D, U+0085, U+2028, U+2029.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

/// The code point starting at `at` and its length in bytes; a malformed byte counts as one
/// non-space character, so it is never trimmed away.
std::pair<char32_t, size_t> codePointAt(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return {0xFFFD, 1};
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
        c = (c << 6) | (next & 0x3F);
    }
    return {c, length};
}

}  // namespace

std::string trimmedNote(std::string_view note) {
    // Start and end of every non-space code point; keep the span from the first to the last.
    size_t begin = note.size();
    size_t end = 0;
    for (size_t at = 0; at < note.size();) {
        const auto [c, length] = codePointAt(note, at);
        if (!isWhiteSpace(c)) {
            if (begin == note.size()) begin = at;
            end = at + length;
        }
        at += length;
    }
    if (begin >= end) return {};
    return std::string(note.substr(begin, end - begin));
}

std::optional<VideoBookmark> VideoBookmark::make(std::string_view note, std::string sourceID, double seconds,
                                                 SurgicalTool tool, Timestamp date) {
    std::string text = trimmedNote(note);
    if (text.empty()) return std::nullopt;
    // A media time can be NaN or infinite; JSON cannot hold it, so it is kept as 0.
    if (!std::isfinite(seconds)) seconds = 0;
    return VideoBookmark{UUID::random(),  std::move(sourceID),         seconds,
                         std::move(text), std::string(rawValue(tool)), date};
}

json toJSON(const VideoBookmark& bookmark, DateCoding dates) {
    return {{"id", bookmark.id.text()},
            {"sourceID", bookmark.sourceID},
            {"seconds", field::finite(bookmark.seconds, "seconds")},
            {"text", bookmark.text},
            {"tool", bookmark.tool},
            {"date", field::date(bookmark.date, "date", dates)}};
}

VideoBookmark videoBookmarkFromJSON(const json& value, DateCoding dates) {
    const field::Members object(value, "bookmarks");
    return {object.uuid("id"),   object.text("sourceID"), object.real("seconds"),
            object.text("text"), object.text("tool"),     object.date("date", dates)};
}

std::string encodeBookmarksForPreferences(const std::vector<VideoBookmark>& bookmarks) {
    json array = json::array();
    for (const VideoBookmark& bookmark : bookmarks) array.push_back(toJSON(bookmark, DateCoding::referenceSeconds));
    return array.dump();
}

std::vector<VideoBookmark> decodeBookmarksFromPreferences(std::string_view text) {
    return field::decodeArray(text, "videoBookmarks", [](const json& item) {
        return videoBookmarkFromJSON(item, DateCoding::referenceSeconds);
    });
}

}  // namespace varnholt
