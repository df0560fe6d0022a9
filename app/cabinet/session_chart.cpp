// The record of the protected web chart: read from the session's state only, nothing sent.
#include "cabinet/session_core.h"
#include "support/cancelled.h"

namespace varnholt::cabinet_session {
namespace {

// Returns a pointer into the map, good only until `cookies` changes; null when the cookie is not
// held.
const std::string* heldCookie(const SessionCookies& cookies, std::string_view name) {
    const auto found = cookies.find(name);
    return found == cookies.end() ? nullptr : &found->second;
}

}  // namespace

// Nothing here waits, so the checks and the copying happen within one queue job and no clear() can
// fall between them.
void SessionCore::chartLantrel(std::optional<int64_t> patientID, bool rehearsal, const platform::TaskHandle& task,
                               Report<LantrelChart> report) {
    if (task.cancelled()) return report.error(std::make_exception_ptr(Cancelled{}));
    if (!subject) return report.error(failure(SessionFailure::sessionExpired));
    const std::string* session = heldCookie(cookies, kSessionCookie);
    const std::string* csrfToken = heldCookie(cookies, kCSRFCookie);
    if (!session || !csrfToken) return report.error(failure(SessionFailure::sessionExpired));
    LantrelChart chart;
    if (!patientID) {
        if (!roles || !roles->patient) return report.error(failure(SessionFailure::accessDenied));
        chart.root = std::string(kPatientChartRoot);
    } else {
        // An unset filePatientID never equals a given number, so a doctor must have read a chart
        // detail first. With 41 read last, a request for 42 is denied, and so is 0 or a negative
        // number.
        if (*patientID < 1 || !roles || !roles->doctor || filePatientID != patientID)
            return report.error(failure(SessionFailure::accessDenied));
        chart.root = "/doctor/patients/" + std::to_string(*patientID) + "/imaging/lantrel/";
    }
    chart.id = UUID::random();
    chart.origin = options.endpoint;
    chart.section = rehearsal ? "rehearsal" : "mri";
    chart.session = *session;
    chart.csrfToken = *csrfToken;
    report.value(std::move(chart));
}

}  // namespace varnholt::cabinet_session
