/*
 * Converts catalogue cards to and from JSON objects whose keys match the field names. Reading a
 * list hands the single-card reader to the shared array decoder, so a card in a list follows the
 * same rules as one read alone.
 */
#include "simulator/source_record.h"

#include "simulator/json_fields.h"

namespace varnholt {

using nlohmann::json;
namespace field = json_fields;

json toJSON(const SourceRecord& record) {
    return {{"id", record.id},
            {"kind", record.kind},
            {"title", record.title},
            {"url", record.url},
            {"use", record.use},
            {"access", record.access},
            {"evidence", record.evidence},
            {"license", record.license},
            {"checked", record.checked},
            {"tags", record.tags},
            {"trainingAllowed", record.trainingAllowed},
            {"viewed", record.viewed}};
}

SourceRecord sourceRecordFromJSON(const json& value) {
    const field::Members object(value, "catalog");
    // The values fill the struct by position, in declaration order. Nine neighbouring fields are
    // strings, so two swapped entries would still compile and mix up the card.
    return {object.text("id"),      object.text("kind"),   object.text("title"),           object.text("url"),
            object.text("use"),     object.text("access"), object.text("evidence"),        object.text("license"),
            object.text("checked"), object.texts("tags"),  object.flag("trainingAllowed"), object.flag("viewed")};
}

std::vector<SourceRecord> decodeSourceRecords(std::string_view text) {
    return field::decodeArray(text, "catalog", sourceRecordFromJSON);
}

}  // namespace varnholt
