/*
 * Turns the vault into JSON text and seals it as one box, and does the reverse on opening. Opening
 * goes from key size to box, then to JSON, then to format, and each step relies on the one before.
 */
#include "cases/case_vault.h"

#include "cases/sealed_box.h"
#include "cases/vault_error.h"
#include "simulator/json_fields.h"

namespace varnholt {

using nlohmann::json;
namespace field = json_fields;

json toJSON(const CaseVault& vault) {
    json records = json::array();
    for (const PatientRehearsal& record : vault.records) records.push_back(toJSON(record, DateCoding::iso8601));
    return {{"format", vault.format}, {"records", std::move(records)}};
}

CaseVault caseVaultFromJSON(const json& value) {
    const field::Members object(value, "vault");
    CaseVault vault;
    vault.format = object.text("format");
    for (const json& record : object.array("records"))
        vault.records.push_back(patientRehearsalFromJSON(record, DateCoding::iso8601));
    return vault;
}

namespace CaseVaultCodec {

std::string seal(const CaseVault& vault, std::string_view key) {
    if (key.size() != kAESKeySize) throw VaultError(VaultError::invalidKey);
    std::string text;
    try {
        // dump() throws type_error for text that is not UTF-8; it is turned into the error type
        // that callers of `seal` expect.
        text = toJSON(vault).dump();
    } catch (const json::type_error&) {
        throw DataEncodingError("Не удалось записать данные: текст не в кодировке UTF-8.");
    }
    return sealBox(key, text, {});
}

CaseVault open(std::string_view data, std::string_view key) {
    if (key.size() != kAESKeySize) throw VaultError(VaultError::invalidKey);
    const std::string text = openBox(key, data, {});
    CaseVault vault = field::decodeDocument(text, caseVaultFromJSON);
    // The reader accepts any format text, so the name is compared here, after the records were
    // decoded.
    if (vault.format != kCaseVaultFormat) throw VaultError(VaultError::invalidData);
    return vault;
}

}  // namespace CaseVaultCodec

}  // namespace varnholt
