#pragma once
// One upload of the patient's upload list, also the body of an upload receipt, and the
// downloadable file it confirms. Throws SessionError.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cabinet/cabinet_records.h"
#include "support/strict_json.h"

namespace varnholt {

struct CabinetUpload {
    std::string uploadID;
    std::string state;
    std::optional<std::string> filename;
    std::optional<std::string> mimeType;
    std::optional<std::string> receiptID;
    std::optional<std::string> sha256;
    std::optional<int64_t> sizeBytes;
};

/// The upload object `value`; a missing or mistyped member: invalidResponse.
CabinetUpload readCabinetUpload(const StrictJson& value);

/// The own file a stored, receipted upload stands for, shown as `name`: "state" "stored",
/// "receipt_id" equal to a lower-case UUID "upload_id", "size_bytes" in 1…20 000 000 000
/// and a lower-case "sha256"; else integrity.
CabinetFile confirmedUpload(const CabinetUpload& upload, std::string_view name);

/// "/patient/files/" + `uploadID` + "/".
std::string ownFilePath(std::string_view uploadID);

}  // namespace varnholt
