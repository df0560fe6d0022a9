// The detail of one chosen entry: checks that the reply is about that very entry and that
// the doctor's access is confirmed, then lets Projection read the body.
#include <string>

#include "cabinet/cabinet_pages.h"
#include "cabinet/projection.h"
#include "cabinet/wire.h"

namespace varnholt {

namespace {

using nlohmann::json;

// Throwing through one [[noreturn]] helper lets callers dereference a pointer right after its null
// check.
[[noreturn]] void fail(CabinetFailure failure) { throw CabinetReadError(failure); }

const json* member(const json& object, std::string_view key) { return wire::member(object, key); }

void requireDoctor(const json& object) {
    const json* role = member(object, "role");
    if (role == nullptr || !role->is_string() || role->get_ref<const std::string&>() != "doctor")
        fail(CabinetFailure::permission);
}

void readCase(Projection& projection, const json& reply, const CabinetEntry& entry) {
    // An entry that carries a grant ID is refused before the reply is looked at.
    if (entry.grantID) fail(CabinetFailure::selection);
    if (wire::uuid(member(reply, "case_id")) != entry.id) fail(CabinetFailure::selection);
    projection.readCase(reply, entry.id);
}

// Identity is checked before the role, so a reply about another chart fails as selection, not
// permission. The result is empty when the chart has no file patient ID or a null one.
std::optional<int64_t> readChart(Projection& projection, const json& reply, const CabinetEntry& entry) {
    const json* chart = member(reply, "chart");
    if (chart == nullptr || !chart->is_object()) fail(CabinetFailure::selection);
    if (wire::uuid(member(*chart, "id")) != entry.id) fail(CabinetFailure::selection);
    requireDoctor(*chart);
    std::optional<int64_t> filePatient;
    if (const json* number = member(*chart, "file_patient_id"); number != nullptr && !number->is_null())
        filePatient = wire::integer(number, 1);
    const json* structured = member(reply, "structured_sections");
    // Missing or non-object sections become an empty object, so the chart itself is still read.
    projection.readChart(*chart, structured != nullptr && structured->is_object() ? *structured : json::object());
    return filePatient;
}

void readPlan(Projection& projection, const json& reply, const CabinetEntry& entry) {
    if (wire::uuid(member(reply, "id")) != entry.id) fail(CabinetFailure::selection);
    requireDoctor(reply);
    // The doctor role alone is not enough: a plan without a consent date fails as permission.
    if (!wire::date(member(reply, "consent_at"))) fail(CabinetFailure::permission);
    projection.readPlan(reply, entry.id);
}

void readProject(Projection& projection, const json& reply, const CabinetEntry& entry) {
    // The reply holds a number and the entry holds text, so they are compared as decimal text: 42
    // matches "42" but not "042".
    if (std::to_string(wire::integer(member(reply, "project_id"), 1)) != entry.id) fail(CabinetFailure::selection);
    projection.readProject(reply);
}

}  // namespace

CabinetDetail readCabinetDetail(std::string_view data, const CabinetEntry& entry,
                                const std::optional<std::string>& subject) {
    const bool plan = entry.kind == CabinetKind::plans;
    // A plan reply is opened without the subject and with the plan flag set; the other three kinds
    // pass the subject on.
    const json reply = wire::envelope(data, plan ? std::nullopt : subject, plan);

    Projection projection;
    CabinetDetail detail;
    switch (entry.kind) {
        case CabinetKind::patients: readCase(projection, reply, entry); break;
        case CabinetKind::charts: detail.filePatientID = readChart(projection, reply, entry); break;
        case CabinetKind::plans: readPlan(projection, reply, entry); break;
        case CabinetKind::projects: readProject(projection, reply, entry); break;
    }
    // Rows and files are taken only after the reader has filled the projection; a check that
    // throws leaves no partial detail.
    detail.rows = projection.rows();
    detail.files = projection.files();
    return detail;
}

}  // namespace varnholt
