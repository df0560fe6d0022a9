#pragma once
// The service's protected web chart of one patient: the record the session issues for a
// chart page (its root path, its section and the two session cookie values), and the test
// of which addresses a web view showing it may reach. Pure; any thread.
#include <array>
#include <string>
#include <string_view>

#include "cabinet/cabinet_endpoint.h"
#include "support/uuid_value.h"

namespace varnholt {

/// The sections a chart's main frame may move between inside its root, in this order.
inline constexpr std::array<std::string_view, 12> chartSections{"mri",        "rehearsal", "demo",  "acdf",
                                                                "operations", "synthetic", "body",  "practice",
                                                                "course",     "spine",     "cells", "micro"};

inline constexpr std::string_view kPatientChartRoot = "/patient/imaging/lantrel/";
inline constexpr std::string_view kDoctorChartFiles = "/doctor/lantrel/files/";

/// Made only by OmbriskSession::chartLantrel, so `root` and `section` always have the
/// forms below. `session` and `csrfToken` are credentials of the signed-in account: never
/// written to disk, logged or shown.
struct LantrelChart {
    UUID id;                 ///< fresh for every record: a sheet belongs to one record
    CabinetEndpoint origin;  ///< the service the chart lives on
    std::string root;        ///< "/patient/imaging/lantrel/" or "/doctor/patients/<n>/imaging/lantrel/"
    std::string section;     ///< "mri" or "rehearsal"
    std::string session;     ///< the value of the cookie "sessionid"
    std::string csrfToken;   ///< the value of the cookie "csrftoken"

    /// origin + root + section + "/".
    std::string url() const;

    /// Whether a frame may reach `url` (an absolute URL text, not resolved against
    /// anything): https on the service's host, the origin's own port (none for an origin
    /// without one), no user, password or query, no "%" and no "..". The main frame may
    /// show root + one of chartSections + "/"; a sub-frame an ".html" document under
    /// root + "files/" of a patient's chart, or under "/doctor/lantrel/files/" for every
    /// doctor's chart.
    bool allows(std::string_view url, bool main) const;
};

}  // namespace varnholt
