// The patient's upload list and the receipt of one upload.
#include <set>
#include <string>
#include <vector>

#include "cabinet/html_anchors.h"
#include "cabinet/ombrisk_images.h"
#include "cabinet/session_failure.h"
#include "cabinet/upload_record.h"
#include "support/strict_json.h"

namespace varnholt {

namespace {

constexpr std::string_view kUploadListSchema = "ombrisk.patient-upload-list/v1";
constexpr std::string_view kReceiptSchema = "ombrisk.patient-intake/v1";
constexpr std::size_t kListCap = 100;

struct UploadList {
    std::string schema;
    std::string subject;
    std::vector<CabinetUpload> uploads;
};

// Only the shape is checked here; the caller judges schema, subject and count. A StrictJsonError
// becomes invalidResponse, so callers deal with SessionError alone.
UploadList readUploadList(std::string_view data) {
    try {
        return StrictJson::decode(data, [](const StrictJson& document) {
            UploadList list{document["schema"].text(), document["subject"].text(), {}};
            for (const StrictJson& upload : document["uploads"].elements())
                list.uploads.push_back(readCabinetUpload(upload));
            return list;
        });
    } catch (const StrictJsonError&) {
        throw SessionError(SessionFailure::invalidResponse);
    }
}

}  // namespace

OmbriskImages readOwnImages(std::string_view data, std::string_view subject) {
    const UploadList list = readUploadList(data);
    if (list.schema != kUploadListSchema || list.uploads.size() > kListCap)
        throw SessionError(SessionFailure::invalidResponse);
    // Checked after the schema and before any entry is used: a list naming another subject ends as
    // a lost session, not as a malformed reply.
    if (list.subject != subject) throw SessionError(SessionFailure::sessionExpired);

    OmbriskImages images;
    std::set<std::string, std::less<>> seen;
    for (const CabinetUpload& upload : list.uploads) {
        // Entries in other states are dropped before the checks below, so they may lack a filename
        // or repeat an ID.
        if (upload.state != "stored") continue;
        if (!upload.filename || !seen.insert(upload.uploadID).second)
            throw SessionError(SessionFailure::invalidResponse);
        // An unsupported file is passed over, whereas a supported one that fails confirmedUpload
        // refuses the whole list.
        if (!supportedCabinetFile(*upload.filename, upload.mimeType.value_or(""))) continue;
        images.files.push_back(confirmedUpload(upload, cabinet_html::checkedName(*upload.filename)));
    }
    // Counts entries as received, including skipped ones: 100 entries of which 3 are shown still
    // set the flag, since the list may have been cut at the cap.
    images.limited = list.uploads.size() == kListCap;
    return images;
}

CabinetFile verifiedReceipt(std::string_view data, const CabinetFile& file) {
    const CabinetUpload upload = [&] {
        try {
            return StrictJson::decode(data, [](const StrictJson& document) {
                // This SessionError is not a StrictJsonError, so the handler below does not catch
                // it.
                if (document["schema"].text() != kReceiptSchema) throw SessionError(SessionFailure::invalidResponse);
                return readCabinetUpload(document);
            });
        } catch (const StrictJsonError&) {
            throw SessionError(SessionFailure::invalidResponse);
        }
    }();
    CabinetFile confirmed = confirmedUpload(upload, file.name);
    // The path is built from the upload ID, so this ties the receipt to the file asked about. The
    // result keeps that file's name but takes size and digest from the receipt.
    if (confirmed.path != file.path) throw SessionError(SessionFailure::integrity);
    return confirmed;
}

}  // namespace varnholt
