/*
 * Builds a chart's address and decides which addresses its frames may load. allows splits the URL,
 * compares its authority with the origin, and only then matches the path against the list for a
 * main frame or a sub-frame.
 */
#include "cabinet/lantrel_chart.h"

#include <algorithm>
#include <optional>

#include "support/url_parts.h"

namespace varnholt {
namespace {

bool mainFramePath(std::string_view path, std::string_view root) {
    if (!path.starts_with(root) || !path.ends_with('/')) return false;
    // For root "/patient/imaging/lantrel/" (25 characters) and a path ending in "mri/" (29), 29 -
    // 25 - 1 = 3 leaves "mri". A path equal to the root gives an empty section, which isn't in the
    // list.
    const std::string_view section = path.substr(root.size(), path.size() - root.size() - 1);
    return std::find(chartSections.begin(), chartSections.end(), section) != chartSections.end();
}

bool subFramePath(std::string_view path, std::string_view root) {
    const std::string prefix =
        root == kPatientChartRoot ? std::string(root) + "files/" : std::string(kDoctorChartFiles);
    return path.starts_with(prefix) && path.ends_with(".html");
}

bool ownPort(const std::optional<std::string>& port, const CabinetEndpoint& origin) {
    // An explicit port is refused here even if it is the scheme's default.
    if (!origin.port) return !port;
    return port && *port == std::to_string(*origin.port);
}

}  // namespace

std::string LantrelChart::url() const { return origin.origin() + root + section + "/"; }

bool LantrelChart::allows(std::string_view url, bool main) const {
    const std::optional<URLParts> parts = splitURL(url);
    if (!parts || !parts->hasAuthority) return false;
    if (parts->scheme != "https" || parts->host != origin.host) return false;
    if (!ownPort(parts->port, origin) || parts->user || parts->password || parts->query) return false;
    if (parts->path.find('%') != std::string::npos) return false;
    // With no "%" left the decoded path is the path itself.
    const std::string& path = parts->path;
    if (path.find("..") != std::string::npos) return false;
    return main ? mainFramePath(path, root) : subFramePath(path, root);
}

}  // namespace varnholt
