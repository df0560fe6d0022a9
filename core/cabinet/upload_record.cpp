/*
 * Reads an upload object in two stages. The first checks only that members have the right types;
 * the second decides whether the values prove a stored file and builds its path from the ID.
 * Keeping them apart lets a list hold unfinished uploads without failing.
 */
#include "cabinet/upload_record.h"

#include "cabinet/cabinet_identifiers.h"
#include "cabinet/session_failure.h"

namespace varnholt {

namespace {

constexpr int64_t kMaximumUploadBytes = 20'000'000'000;
constexpr std::size_t kDigestLength = 64;

}  // namespace

CabinetUpload readCabinetUpload(const StrictJson& value) {
    try {
        CabinetUpload upload;
        upload.uploadID = value["upload_id"].text();
        upload.state = value["state"].text();
        upload.filename = value.optionalText("filename");
        upload.mimeType = value.optionalText("mime_type");
        upload.receiptID = value.optionalText("receipt_id");
        upload.sha256 = value.optionalText("sha256");
        // An absent size stays empty and is refused only on confirmation.
        if (const std::optional<StrictJson> size = value.optional("size_bytes")) upload.sizeBytes = size->integer();
        return upload;
    } catch (const StrictJsonError&) {
        throw SessionError(SessionFailure::invalidResponse);
    }
}

CabinetFile confirmedUpload(const CabinetUpload& upload, std::string_view name) {
    // An absent receipt ID compares unequal to the upload ID, so it fails here. The UUID check
    // also ensures that the ID adds no extra "/" to the path built below.
    const bool confirmed = upload.state == "stored" && upload.receiptID == upload.uploadID &&
                           isLowerUUID(upload.uploadID) && upload.sizeBytes && *upload.sizeBytes >= 1 &&
                           *upload.sizeBytes <= kMaximumUploadBytes && upload.sha256 &&
                           upload.sha256->size() == kDigestLength && isLowerHex(*upload.sha256);
    if (!confirmed) throw SessionError(SessionFailure::integrity);
    return CabinetFile{std::string(name), ownFilePath(upload.uploadID), upload.sizeBytes, upload.sha256};
}

std::string ownFilePath(std::string_view uploadID) { return "/patient/files/" + std::string(uploadID) + "/"; }

}  // namespace varnholt
