// One page of a cabinet list: the items of the asked kind, checked one by one, then the
// page's cursor and whether the service cut the list short.
#include <charconv>
#include <set>
#include <string>

#include "cabinet/cabinet_pages.h"
#include "cabinet/wire.h"

namespace varnholt {

namespace {

using nlohmann::json;

// chartsCursor holds both the current page and the following one to this bound, so page 100 is
// accepted only without a next page.
constexpr int64_t kLastChartPage = 100;
// Consulted only when a plans reply has no "limited" member: exactly 50 entries then count as a
// list cut short, 49 as a whole one.
constexpr size_t kFullPlansPage = 50;
// Eighteen decimal digits fit int64_t whatever they are, since its largest value has nineteen.
constexpr size_t kLongestCursor = 18;

[[noreturn]] void fail(CabinetFailure failure) { throw CabinetReadError(failure); }

const json* member(const json& object, std::string_view key) { return wire::member(object, key); }

// A missing member or one of another JSON type counts as a mismatch, so callers need no null check
// of their own.
bool isText(const json* value, std::string_view expected) {
    return value != nullptr && value->is_string() && value->get_ref<const std::string&>() == expected;
}

bool isAbsent(const json* value) { return value == nullptr || value->is_null(); }

// "patient:" and a number of at least 1 written in plain decimal (no sign, no leading
// zero, no spaces).
bool isPatientID(std::string_view id) {
    constexpr std::string_view prefix = "patient:";
    if (!id.starts_with(prefix)) return false;
    const std::string_view digits = id.substr(prefix.size());
    int64_t number = 0;
    // Parsing stops at the first character that is not a digit, so comparing the end pointer turns
    // away "patient:12x", and a number too large for int64_t comes back as an error. Writing the
    // number out again catches leading zeros: "patient:007" parses as 7, and "7" differs from
    // "007".
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc{} && end == digits.data() + digits.size() && number >= 1 &&
           std::to_string(number) == digits;
}

CabinetEntry assignedCase(const json& item, std::string name, std::string diagnosis) {
    std::string caseID = wire::uuid(member(item, "case_id"));
    // The path is rebuilt from the case identifier and must match exactly, so a row whose
    // identifier and path name different cases is refused.
    if (!isText(member(item, "detail_path"), "/api/native/v1/doctor/cases/" + caseID + "/"))
        fail(CabinetFailure::selection);
    // The row's own id is optional here; when given, it must name the same case.
    if (const json* id = member(item, "id"); id != nullptr && !isText(id, "case:" + caseID))
        fail(CabinetFailure::selection);
    const std::vector<const json*> visits = wire::objects(member(item, "visits"));
    // The date comes from the first visit in the service's order; without visits it stays empty.
    const std::string visitDate = visits.empty() ? std::string() : wire::string(member(*visits.front(), "date"));
    return CabinetEntry{
        .id = std::move(caseID),
        .kind = CabinetKind::patients,
        .title = std::move(name),
        .subtitle = wire::join({"Клинический случай", diagnosis, visitDate}),
        .grantID = std::nullopt,
    };
}

CabinetEntry sharedAtlas(const json& item, std::string name, std::string diagnosis) {
    std::string grant = wire::uuid(member(item, "grant_id"));
    // The patient number is checked for its form only. The entry is identified by its grant,
    // because detail and links work from that.
    if (!isPatientID(wire::required(member(item, "id")))) fail(CabinetFailure::selection);
    if (!isText(member(item, "atlas_path"), "/care/grants/" + grant + "/atlas/")) fail(CabinetFailure::selection);
    const std::string lastVisit = wire::string(member(item, "last_visit"));
    // Braced initializers run in the order written, so id copies the grant before grantID moves it
    // away. The "grant:" prefix also keeps these ids apart from the bare case UUIDs in the same
    // list.
    return CabinetEntry{
        .id = "grant:" + grant,
        .kind = CabinetKind::patients,
        .title = std::move(name),
        .subtitle = wire::join({"Общий атлас", diagnosis, lastVisit}),
        .grantID = std::move(grant),
    };
}

// Reads the fields shared by both row kinds, then hands over to the matching builder. An unknown
// kind fails the whole page instead of being skipped.
CabinetEntry patient(const json& item) {
    std::string name = wire::required(member(item, "name"));
    std::string diagnosis = wire::string(member(item, "diagnosis"));
    const std::string kind = wire::string(member(item, "kind"));
    if (kind == "assigned_case") return assignedCase(item, std::move(name), std::move(diagnosis));
    if (kind == "shared_atlas") return sharedAtlas(item, std::move(name), std::move(diagnosis));
    fail(CabinetFailure::format);
}

// An unknown plan kind gives an empty label and the plan is still listed, unlike an unknown
// patient kind.
std::string_view planKindLabel(std::string_view kind) {
    if (kind == "corvasse") return "Операция";
    if (kind == "laboratory") return "Лабораторное исследование";
    if (kind == "instrumental") return "Инструментальное исследование";
    return {};
}

CabinetEntry plan(const json& item) {
    std::string id = wire::uuid(member(item, "id"));
    std::string title = wire::required(member(item, "title"));
    const int64_t revision = wire::integer(member(item, "revision"), 0);
    const std::string kind = wire::string(member(item, "kind"));
    const std::string phase = wire::string(member(item, "phase_label"));
    return CabinetEntry{
        .id = std::move(id),
        .kind = CabinetKind::plans,
        .title = std::move(title),
        .subtitle = wire::join({planKindLabel(kind), phase, "Версия " + std::to_string(revision)}),
        .grantID = std::nullopt,
    };
}

CabinetEntry chartOrProject(const json& item, CabinetKind kind) {
    // A chart is identified by a UUID, a project by a number. Writing the number back with
    // std::to_string gives one spelling per value, which projectsCursor relies on when it compares
    // texts.
    std::string id = kind == CabinetKind::charts ? wire::uuid(member(item, "id"))
                                                 : std::to_string(wire::integer(member(item, "id"), 1));
    std::string title = wire::required(member(item, kind == CabinetKind::charts ? "name" : "title"));
    return CabinetEntry{
        .id = std::move(id),
        .kind = kind,
        .title = std::move(title),
        .subtitle = wire::string(member(item, "updated_at")),
        .grantID = std::nullopt,
    };
}

CabinetEntry entry(const json& item, CabinetKind kind) {
    switch (kind) {
        case CabinetKind::patients: return patient(item);
        case CabinetKind::plans: return plan(item);
        case CabinetKind::charts:
        case CabinetKind::projects: return chartOrProject(item, kind);
    }
    // Reached only by a value outside the enumerators, as every case above returns.
    fail(CabinetFailure::format);
}

std::optional<std::string> chartsCursor(const json& reply) {
    const int64_t page = wire::integer(member(reply, "page"), 1);
    if (page > kLastChartPage) fail(CabinetFailure::format);
    const json* next = member(reply, "next_page");
    if (isAbsent(next)) return std::nullopt;
    const int64_t following = wire::integer(next, 1);
    // The cursor may only step forward by one: page 3 must announce 4, and 3 or 5 fails. As page
    // is at most 100 here, the addition cannot overflow.
    if (following != page + 1 || following > kLastChartPage) fail(CabinetFailure::format);
    return std::to_string(following);
}

std::optional<std::string> projectsCursor(const json& reply, const std::vector<CabinetEntry>& entries) {
    const json* before = member(reply, "next_before");
    if (isAbsent(before)) return std::nullopt;
    std::string cursor = std::to_string(wire::integer(before, 1));
    // The cursor must be the id of the last project on this page: after 42, 40 and 37 it has to be
    // 37. A cursor on an empty page therefore fails too.
    if (cursor.size() > kLongestCursor || entries.empty() || cursor != entries.back().id)
        fail(CabinetFailure::format);
    return cursor;
}

}  // namespace

CabinetList readCabinetList(std::string_view data, CabinetKind kind, const std::optional<std::string>& subject) {
    const bool plans = kind == CabinetKind::plans;
    // Plans are read without an expected account, so the subject is dropped for them even if the
    // caller gave one.
    const json reply = wire::envelope(data, plans ? std::nullopt : subject, plans);

    CabinetList list;
    std::set<std::string, std::less<>> ids;
    for (const json* item : wire::objects(member(reply, rawValue(kind)))) {
        CabinetEntry read = entry(*item, kind);
        // The id is copied into the set before the entry is moved into the list. A repeated id
        // fails the page, which keeps the promise that ids are unique.
        if (!ids.insert(read.id).second) fail(CabinetFailure::format);
        list.entries.push_back(std::move(read));
    }

    // Cursors are read after the loop because projectsCursor needs the last entry. For patients
    // and plans, next stays empty.
    if (kind == CabinetKind::charts) list.next = chartsCursor(reply);
    if (kind == CabinetKind::projects) list.next = projectsCursor(reply, list.entries);

    // An explicit flag wins for every kind; the count is a fallback for plans alone.
    if (const json* limited = member(reply, "limited"))
        list.limited = wire::boolean(limited);
    else
        list.limited = plans && list.entries.size() == kFullPlansPage;
    return list;
}

}  // namespace varnholt
