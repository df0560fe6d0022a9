/*
 * Turns a read request into a reply by checking the account's roles, then looking among the files,
 * then matching the path against the fixed routes. Native routes have their own dispatcher, and
 * the pain history is handed on with its raw query. The record builders signal an unknown record
 * with an empty string, which becomes a 404 in one place. Roles come first, so an account lacking
 * one gets 403 even for a path that does not exist.
 */
#include "standin_reads.h"

#include <charconv>

#include "standin_query.h"
#include "standin_demo.h"
#include "standin_pain.h"

namespace varnholt::standin {

namespace {

constexpr std::string_view kHTML = "text/html; charset=utf-8";

/// A positive decimal number written canonically; 0 for anything else.
int64_t number(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1 || std::to_string(value) != text)
        return 0;
    return value;
}

/// The one path part between `prefix` and `suffix`; nothing when the path has another form.
std::optional<std::string_view> between(std::string_view path, std::string_view prefix, std::string_view suffix) {
    // The size test keeps prefix and suffix from overlapping and refuses an empty part, so a list
    // path such as ".../charts/" never counts as a detail path.
    if (path.size() <= prefix.size() + suffix.size() || !path.starts_with(prefix) || !path.ends_with(suffix)) {
        return std::nullopt;
    }
    const std::string_view part = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (part.find('/') != std::string_view::npos) return std::nullopt;
    return part;
}

/// A JSON route's reply; an empty body means the route knows no such record.
RouteReply found(std::string body) { return body.empty() ? refusal(404, "Not found.") : bodyReply(std::move(body)); }

RouteReply nativeRead(std::string_view path, const std::map<std::string, std::string>& query,
                      std::string_view subject) {
    const auto item = [&](const char* name) {
        const auto value = query.find(name);
        return value == query.end() ? std::optional<std::string>{} : value->second;
    };
    if (path == "/api/native/v1/doctor/patients/") return found(patientsReply(subject));
    if (path == "/api/native/v1/doctor/charts/") {
        const auto page = item("page");
        // A missing page means the first, while a malformed one becomes 0 and finds nothing. The
        // cap comes before the narrowing to int, where 4294967297 could otherwise turn into page
        // 1.
        return found(chartsReply(subject, page ? static_cast<int>(std::min<int64_t>(number(*page), 1000)) : 1));
    }
    if (const auto id = between(path, "/api/native/v1/doctor/charts/", "/")) return found(chartReply(subject, *id));
    if (const auto id = between(path, "/api/native/v1/doctor/cases/", "/")) {
        return found(*id == kCaseID ? caseReply(subject) : std::string{});
    }
    if (path == "/api/native/v1/research/projects/") {
        const auto before = item("before");
        // A cursor of 0 has to stop here, because projectsReply takes 0 to mean the first page.
        if (before && number(*before) == 0) return refusal(404, "Not found.");
        return found(projectsReply(subject, before ? number(*before) : 0));
    }
    constexpr std::string_view projects = "/api/native/v1/research/projects/";
    if (const auto id = between(path, projects, "/workbench/")) return found(workbenchReply(subject, number(*id)));
    if (const auto id = between(path, projects, "/document/")) {
        return found(researchDocumentReply(subject, number(*id)));
    }
    // "12/workbench" contains a slash, so this shorter pattern cannot take over the two routes
    // above. A malformed number becomes 0, which is no project's identifier.
    if (const auto id = between(path, projects, "/")) return found(projectReply(subject, number(*id)));
    return refusal(404, "Not found.");
}

RouteReply html(std::string page) {
    RouteReply reply = bodyReply(std::move(page));
    reply.contentType = std::string(kHTML);
    return reply;
}

}  // namespace

RouteReply bodyReply(std::string body) {
    RouteReply reply;
    // The body has to be inspected before the next line moves it away.
    if (body.starts_with("<")) reply.contentType = std::string(kHTML);
    reply.body = std::move(body);
    return reply;
}

RouteReply answerRead(std::string_view path, std::string_view query, const StandInAccount& account,
                      std::string_view subject, const std::map<std::string, StandInFile>& files,
                      const PainHistorySwitches& pain) {
    const CabinetCapabilities& roles = account.roles;
    const bool doctorPath = path.starts_with("/api/native/v1/doctor/") || path.starts_with("/api/care/") ||
                            path.starts_with("/doctor/") || path.starts_with("/care/");
    const bool researchPath = path.starts_with("/api/native/v1/research/");
    const bool patientPath = path.starts_with("/api/patient/") || path.starts_with("/patient/");
    if ((doctorPath && !roles.doctor) || (researchPath && !roles.researcher) || (patientPath && !roles.patient)) {
        return refusal(403, "You do not have permission to perform this action.");
    }
    const auto items = queryItems(query);

    // A file entry wins over a route with the same path.
    const auto file = files.find(std::string(path));
    if (file != files.end()) {
        RouteReply reply;
        reply.file = file->second;
        return reply;
    }
    // Matches none of the role prefixes, so any account may read it. It must stay ahead of the
    // general native prefix, whose dispatcher would answer 404.
    if (path == "/api/native/v1/capabilities/") return bodyReply(capabilitiesReply(roles, subject));
    if (path.starts_with("/api/native/v1/")) return nativeRead(path, items, subject);
    if (path == "/api/care/preparation/") {
        const auto plan = items.find("plan_id");
        return found(plan == items.end() ? plansReply() : planReply(plan->second));
    }
    if (path == "/api/patient/uploads/") return bodyReply(uploadsReply(subject));
    if (const auto id = between(path, "/api/patient/uploads/", "/")) return found(receiptReply(*id));
    if (path == "/patient/imaging/") return html(ownImagingPage());
    const std::string base = "/doctor/patients/" + std::to_string(kChartPatientNumber) + "/";
    if (path == base + "imaging/") return html(doctorImagingPage());
    if (path == base) return html(doctorPatientPage());
    if (const auto grant = between(path, "/care/grants/", "/atlas/history/"); grant && *grant == kGrantID) {
        // Gets the raw query because the history route parses it and counts the items itself.
        return painHistoryRoute(query, pain);
    }
    return refusal(404, "Not found.");
}

}  // namespace varnholt::standin
