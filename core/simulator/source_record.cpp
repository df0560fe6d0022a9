#include "simulator/source_record.h"

#include "simulator/json_fields.h"

using nlohmann::json;
namespace field = json_fields;

json toJSON(const SourceRecord& record) {
    return {{"id", record.id},           {"kind", record.kind},
            {"title", record.title},     {"url", record.url},
            {"use", record.use},         {"access", record.access},
            {"evidence", record.evidence}, {"license", record.license},
            {"checked", record.checked}, {"tags", record.tags},
            {"trainingAllowed", record.trainingAllowed}, {"viewed", record.viewed}};
}

SourceRecord sourceRecordFromJSON(const json& value) {
    const json& object = field::object(value, "catalog");
    auto text = [&](std::string_view key) { return field::text(field::required(object, key), key); };
    SourceRecord record;
    record.id = text("id");
    record.kind = text("kind");
    record.title = text("title");
    record.url = text("url");
    record.use = text("use");
    record.access = text("access");
    record.evidence = text("evidence");
    record.license = text("license");
    record.checked = text("checked");
    record.tags = field::texts(field::required(object, "tags"), "tags");
    record.trainingAllowed = field::flag(field::required(object, "trainingAllowed"), "trainingAllowed");
    record.viewed = field::flag(field::required(object, "viewed"), "viewed");
    return record;
}

std::vector<SourceRecord> decodeSourceRecords(std::string_view text) {
    const json document = field::parse(text);
    if (!document.is_array()) field::throwWrongType("catalog");
    std::vector<SourceRecord> records;
    records.reserve(document.size());
    for (const json& item : document) records.push_back(sourceRecordFromJSON(item));
    return records;
}
