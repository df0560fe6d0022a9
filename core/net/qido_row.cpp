#include "net/qido_row.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "dicom/dicom_error.h"
#include "net/qido_messages.h"
#include "net/qido_query.h"
#include "support/unicode_blanks.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

/// One value entry as text: a string as it is, a number in decimal, a person name by its
/// first written form; nothing for anything else.
std::optional<std::string> entryText(const Json& entry) {
    if (entry.is_string()) return entry.get<std::string>();
    if (entry.is_number()) return entry.dump();
    if (entry.is_object()) {
        for (const char* form : {"Alphabetic", "Ideographic", "Phonetic"}) {
            const auto found = entry.find(form);
            if (found == entry.end()) continue;
            if (found->is_string()) return found->get<std::string>();
            return std::nullopt;
        }
    }
    return std::nullopt;
}

/// The values of one attribute joined by " + ", trimmed; empty when absent. The key is
/// looked up as written (upper-case hex) and then in lower case.
std::string attributeText(const Json& record, std::string key) {
    auto attribute = record.find(key);
    if (attribute == record.end()) {
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        attribute = record.find(key);
    }
    if (attribute == record.end() || !attribute->is_object()) return {};
    const auto value = attribute->find("Value");
    if (value == attribute->end() || !value->is_array()) return {};
    std::string joined;
    bool first = true;
    for (const Json& entry : *value) {
        const auto text = entryText(entry);
        if (!text) continue;
        if (!first) joined += " + ";
        joined += *text;
        first = false;
    }
    return std::string(trimmedUnicode(joined));
}

/// "20240131" → "31.01.2024"; any other text unchanged.
std::string displayDate(const std::string& date) {
    if (date.size() != 8) return date;
    return date.substr(6, 2) + "." + date.substr(4, 2) + "." + date.substr(0, 4);
}

}  // namespace

QIDORow QIDORow::fromRecord(const Json& record, const std::optional<std::string>& study) {
    const bool seriesRow = study.has_value();
    const std::string recordStudy = attributeText(record, "0020000D");
    if (seriesRow && !recordStudy.empty() && recordStudy != *study) throw DICOMError(qido_message::kForeignSeries);

    QIDORow row;
    row.id = seriesRow ? attributeText(record, "0020000E") : recordStudy;
    QIDOQuery::validateUID(row.id);
    row.name = attributeText(record, "00100010");
    std::replace(row.name.begin(), row.name.end(), '^', ' ');
    row.patientID = attributeText(record, "00100020");
    row.accession = attributeText(record, "00080050");
    row.date = displayDate(attributeText(record, "00080020"));
    row.modality = attributeText(record, seriesRow ? "00080060" : "00080061");
    row.number = attributeText(record, "00200011");
    row.title = attributeText(record, seriesRow ? "0008103E" : "00081030");
    row.count = attributeText(record, seriesRow ? "00201209" : "00201208");
    return row;
}

}  // namespace varnholt
