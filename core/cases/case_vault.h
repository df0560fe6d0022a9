#pragma once
// The case vault: every case card in one AES-256-GCM box (nonce, cipher text, tag; no
// associated data) over the vault's JSON, dates as ISO-8601 text with whole seconds.
// The codec touches no file and keeps no state.
#include <string>
#include <string_view>
#include <vector>

#include "cases/case_records.h"

namespace varnholt {

inline constexpr std::string_view kCaseVaultFormat = "ombrisk.corvasse.private-cases/v1";

struct CaseVault {
    std::string format{kCaseVaultFormat};
    std::vector<PatientRehearsal> records;
};

nlohmann::json toJSON(const CaseVault& vault);
CaseVault caseVaultFromJSON(const nlohmann::json& value);

namespace CaseVaultCodec {

/// The file bytes of `vault` under `key`: the JSON text plus 28 bytes. Throws
/// VaultError(invalidKey) for a key that is not 32 bytes, DataEncodingError when a value
/// cannot be written (a date out of range, text that is not UTF-8).
std::string seal(const CaseVault& vault, std::string_view key);

/// The vault the file bytes hold. Throws VaultError(invalidKey) for a key that is not 32
/// bytes (before `data` is looked at), CryptoError for a box too short or not authentic,
/// DataDecodingError for JSON that is no vault, VaultError(invalidData) for another format.
CaseVault open(std::string_view data, std::string_view key);

}  // namespace CaseVaultCodec

}  // namespace varnholt
