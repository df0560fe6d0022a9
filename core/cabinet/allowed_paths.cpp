#include "cabinet/allowed_paths.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "cabinet/cabinet_identifiers.h"
#include "cabinet/session_failure.h"

namespace varnholt {

namespace {

constexpr std::size_t kMaximumPathBytes = 160;
constexpr std::size_t kMaximumQueryItems = 3;
constexpr std::size_t kMaximumValueBytes = 64;
constexpr std::size_t kMaximumInlinePathBytes = 200;

constexpr std::string_view kCapabilities = "/api/native/v1/capabilities/";
constexpr std::string_view kDoctorPatients = "/api/native/v1/doctor/patients/";
constexpr std::string_view kDoctorCharts = "/api/native/v1/doctor/charts/";
constexpr std::string_view kDoctorCases = "/api/native/v1/doctor/cases/";
constexpr std::string_view kResearchProjects = "/api/native/v1/research/projects/";
constexpr std::string_view kCarePreparation = "/api/care/preparation/";
constexpr std::string_view kCareGrants = "/care/grants/";
constexpr std::string_view kAtlasHistory = "/atlas/history/";

constexpr int64_t kAnyNumber = std::numeric_limits<int64_t>::max();
constexpr std::array<std::string_view, 4> kHistoryKinds{"all", "map", "revision", "observation"};

/// The pieces between every "/", empty ones kept: "/a/" gives "", "a", "".
std::vector<std::string_view> pathParts(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            parts.push_back(path.substr(start));
            return parts;
        }
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) text += piece;
    return text;
}

/// An empty query, or exactly the one item `key` whose value `valid` accepts.
bool emptyOrOnly(const CabinetQuery& query, std::string_view key, bool (*valid)(std::string_view)) {
    if (query.empty()) return true;
    if (query.size() != 1) return false;
    const auto& [name, value] = *query.begin();
    return name == key && valid(value);
}

bool isChartsPage(std::string_view value) { return isCabinetNumber(value, 100); }
bool isAnyNumber(std::string_view value) { return isCabinetNumber(value, kAnyNumber); }

bool isHistoryItem(std::string_view key, std::string_view value) {
    if (key == "kind")
        for (const std::string_view kind : kHistoryKinds)
            if (value == kind) return true;
    if (key == "page") return isCabinetNumber(value, 200);
    if (key == "include_period") return value == "1";
    return false;
}

bool allowedHistoryQuery(const CabinetQuery& query) {
    if (query.contains("frame")) return query.size() == 1 && isFrameID(query.begin()->second);
    for (const auto& [key, value] : query)
        if (!isHistoryItem(key, value)) return false;
    return true;
}

/// A detail path of the native service: a case, a chart or a project with its two pages.
bool allowedNativeDetail(std::string_view path, const std::vector<std::string_view>& parts) {
    const std::string_view entry = parts[6];
    if (isLowerUUID(entry))
        return path == joined({kDoctorCases, entry, "/"}) || path == joined({kDoctorCharts, entry, "/"});
    if (!isAnyNumber(entry)) return false;
    const std::string project = joined({kResearchProjects, entry, "/"});
    return path == project || path == project + "workbench/" || path == project + "document/";
}

}  // namespace

bool allowedRead(std::string_view path, const CabinetQuery& query) {
    if (path.size() > kMaximumPathBytes || query.size() > kMaximumQueryItems) return false;
    for (const auto& item : query)
        if (item.second.size() > kMaximumValueBytes) return false;

    if (path == kCapabilities || path == kDoctorPatients) return query.empty();
    if (path == kDoctorCharts) return emptyOrOnly(query, "page", isChartsPage);
    if (path == kResearchProjects) return emptyOrOnly(query, "before", isAnyNumber);
    if (path == kCarePreparation) return emptyOrOnly(query, "plan_id", isLowerUUID);

    const std::vector<std::string_view> parts = pathParts(path);
    if (parts.size() == 7 && isLowerUUID(parts[3]))
        return path == joined({kCareGrants, parts[3], kAtlasHistory}) && allowedHistoryQuery(query);
    if (query.empty() && (parts.size() == 8 || parts.size() == 9)) return allowedNativeDetail(path, parts);
    return false;
}

bool allowedFile(std::string_view path) {
    if (path.size() > kMaximumPathBytes) return false;
    const std::vector<std::string_view> parts = pathParts(path);
    if (parts.size() == 7) {
        const std::string_view owner = parts[3], file = parts[5];
        if (!isLowerUUID(file)) return false;
        if (isAnyNumber(owner)) return path == joined({"/doctor/patients/", owner, "/documents/", file, "/"});
        if (isLowerUUID(owner))
            return path == joined({"/doctor/cases/", owner, "/files/", file, "/"}) ||
                   path == joined({"/care/surgical-pathway/", owner, "/documents/", file, "/"});
        return false;
    }
    if (parts.size() == 5) return isLowerUUID(parts[3]) && path == joined({"/patient/files/", parts[3], "/"});
    return false;
}

CabinetRead resolveInlineQuery(std::string_view path, const CabinetQuery& query) {
    const std::size_t mark = path.find('?');
    if (mark == std::string_view::npos) return {std::string(path), query};
    if (!query.empty() || path.size() > kMaximumInlinePathBytes || !path.starts_with(kCareGrants))
        throw SessionError(SessionFailure::invalidRoute);

    constexpr std::string_view kPagePrefix = "kind=all&page=";
    constexpr std::string_view kFramePrefix = "frame=";
    const std::string_view written = path.substr(mark + 1);
    CabinetRead read{std::string(path.substr(0, mark)), {}};
    if (written.starts_with(kPagePrefix)) {
        read.query.emplace("kind", "all");
        read.query.emplace("page", written.substr(kPagePrefix.size()));
    } else if (written.starts_with(kFramePrefix)) {
        std::string frame;
        const std::string_view escaped = written.substr(kFramePrefix.size());
        for (std::size_t at = 0; at < escaped.size();) {
            if (escaped.substr(at, 3) == "%3A") {
                frame += ':';
                at += 3;
            } else {
                frame += escaped[at++];
            }
        }
        read.query.emplace("frame", std::move(frame));
    } else {
        throw SessionError(SessionFailure::invalidRoute);
    }
    return read;
}

}  // namespace varnholt
