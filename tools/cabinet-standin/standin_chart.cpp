/*
 * Answers requests for the web chart by splitting a path into a chart root and the rest behind it.
 * answerChart first settles whether the path is the chart's, then whether the account has the
 * needed role, and only then what the rest names: a file or a section. The helpers above it
 * measure the root and build the replies, and nothing here keeps state between calls.
 */
#include "standin_chart.h"

#include <algorithm>
#include <string>

#include "cabinet/lantrel_chart.h"
#include "standin_reads.h"

namespace varnholt::standin {
namespace {

constexpr std::string_view kDoctorPatients = "/doctor/patients/";
constexpr std::string_view kDoctorChart = "/imaging/lantrel/";

/// "/doctor/patients/<digits>/imaging/lantrel/" at the start of `path`: its length, or 0.
size_t doctorRootLength(std::string_view path) {
    if (!path.starts_with(kDoctorPatients)) return 0;
    // The scan starts behind the prefix and stops at the first non-digit. For
    // "/doctor/patients/12/imaging/lantrel/plan/" it goes from 17 to 19, and the 17 characters of
    // kDoctorChart make the result 36, leaving "plan/". With no digits end stays at 17 and the
    // result is 0.
    size_t end = kDoctorPatients.size();
    while (end < path.size() && path[end] >= '0' && path[end] <= '9') ++end;
    if (end == kDoctorPatients.size() || path.substr(end, kDoctorChart.size()) != kDoctorChart) return 0;
    return end + kDoctorChart.size();
}

size_t rootLength(std::string_view path) {
    if (path.starts_with(kPatientChartRoot)) return kPatientChartRoot.size();
    return doctorRootLength(path);
}

std::string html(std::string_view title, std::string_view body) {
    return "<!doctype html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>" + std::string(title) +
           "</title></head><body style=\"margin:24px;font:16px sans-serif;background:#15202b;color:#e6edf3\">" +
           std::string(body) + "</body></html>";
}

RouteReply page(std::string body) {
    RouteReply reply = bodyReply(std::move(body));
    return reply;
}

RouteReply sectionPage(std::string_view root, std::string_view section) {
    const std::string where = std::string(root) + std::string(section) + "/";
    return page(html("Lantrel · " + std::string(section),
                     "<h1>Ombrisk Lantrel</h1><p>Раздел <b id=\"section\">" + std::string(section) +
                         "</b></p><p id=\"path\">" + where +
                         "</p><p>Страница карты стенда: серии МРТ, модель и репетиция доступа.</p>"));
}

RouteReply fileReply(std::string_view path) {
    if (path.ends_with(".html")) return page(html("Lantrel · файл", "<p id=\"file\">" + std::string(path) + "</p>"));
    // The body's length is passed explicitly because the bytes contain zeros: built from the bare
    // literal, the string would end before the first of them, after 7 bytes.
    RouteReply picture;
    picture.contentType = "image/gif";
    // A 1 × 1 transparent GIF.
    picture.body = std::string(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04\x01\x00\x00\x00"
        "\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
        43);
    return picture;
}

}  // namespace

bool chartPath(std::string_view path) { return rootLength(path) > 0 || path.starts_with(kDoctorChartFiles); }

std::optional<RouteReply> answerChart(std::string_view path, const StandInAccount& account) {
    if (!chartPath(path)) return std::nullopt;
    const bool doctorPath = path.starts_with("/doctor/");
    // The role is checked before the section, so an account without it gets 403 even for a section
    // that does not exist.
    if (doctorPath ? !account.roles.doctor : !account.roles.patient) return refusal(403, "Forbidden.");
    if (path.starts_with(kDoctorChartFiles)) return fileReply(path);
    // Greater than 0 here: chartPath accepts a path without a root only for kDoctorChartFiles, and
    // that case has already returned.
    const size_t root = rootLength(path);
    const std::string_view rest = path.substr(root);
    if (rest.starts_with("files/") && (path.starts_with(kPatientChartRoot))) return fileReply(path);
    // File names are answered above because they need no closing slash. The bare root leaves an
    // empty rest and so gets 404 here, which also keeps the size() - 1 below from wrapping around.
    if (!rest.ends_with('/')) return refusal(404, "Not found.");
    const std::string_view section = rest.substr(0, rest.size() - 1);
    if (std::find(chartSections.begin(), chartSections.end(), section) == chartSections.end())
        return refusal(404, "Not found.");
    return sectionPage(path.substr(0, root), section);
}

}  // namespace varnholt::standin
