#pragma once
// One card of the source catalogue ("catalog", "ombrisk-catalog"). Read-only content.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnholt {

struct SourceRecord {
    std::string id;
    std::string kind;
    std::string title;
    std::string url;
    std::string use;
    std::string access;
    std::string evidence;
    std::string license;
    std::string checked;
    std::vector<std::string> tags;
    bool trainingAllowed = false;
    bool viewed = false;

    friend bool operator==(const SourceRecord&, const SourceRecord&) = default;
};

/// Every key is required (no defaults); other keys are ignored. Throws DataDecodingError.
nlohmann::json toJSON(const SourceRecord& record);
SourceRecord sourceRecordFromJSON(const nlohmann::json& value);
/// A JSON array of cards; one bad card makes the whole array unreadable.
std::vector<SourceRecord> decodeSourceRecords(std::string_view text);

}  // namespace varnholt
