// A drawing's bounds and its display groups: every point that means something on its own,
// then every pain path.
#include <set>

#include "pain/pain_history.h"

namespace varnholt::PainHistory {

namespace {

constexpr int64_t kSupportedVersion = 1;
constexpr std::size_t kMostPoints = 256;
constexpr std::size_t kMostPaths = 16;
// A limit on the sum, separate from the per-path one: 16 paths of 64 indices would make 1024. An
// index shared by several paths counts each time.
constexpr std::size_t kMostPathIndices = 256;
constexpr std::size_t kShortestPath = 2;
constexpr std::size_t kLongestPath = 64;

std::optional<std::string> systemNamed(const std::optional<std::string>& key) {
    if (!key) return std::nullopt;
    return system(*key);
}

// Comparing the optional with true treats a missing focus like false.
std::string pointWord(const Point& point, bool onPath) {
    if (point.focus == true) return "Очаг";
    return onPath ? "Вершина" : "Точка";
}

// Ids and titles come from the position in geometry.points, not from the position in the result,
// so skipped vertices leave gaps. With three points and a path over 0 and 1 that have neither
// focus nor report, the only point site is "point-2", titled "Точка 3".
std::vector<Site> pointSites(const Geometry& geometry) {
    std::set<int64_t> used;
    for (const std::vector<int64_t>& path : geometry.paths) used.insert(path.begin(), path.end());

    std::vector<Site> sites;
    for (std::size_t index = 0; index < geometry.points.size(); ++index) {
        const Point& point = geometry.points[index];
        const bool onPath = used.contains(static_cast<int64_t>(index));
        // A plain vertex of a path belongs to the path's site only.
        if (onPath && point.focus != true && !point.report) continue;

        Site site{
            .id = "point-" + std::to_string(index),
            .title = pointWord(point, onPath) + " " + std::to_string(index + 1),
            .vertices = {static_cast<int64_t>(index)},
            .report = point.report,
            .places = {},
            .systemName = systemNamed(point.reportedSystem),
        };
        if (point.placeName && !point.placeName->empty()) site.places.push_back(*point.placeName);
        sites.push_back(std::move(site));
    }
    return sites;
}

/// The place names along a path, each run of one name given once.
std::vector<std::string> placesAlong(const Geometry& geometry, const std::vector<int64_t>& path) {
    std::vector<std::string> places;
    for (const int64_t index : path) {
        const std::optional<std::string>& name = geometry.points[static_cast<std::size_t>(index)].placeName;
        // Unnamed points are passed over without ending a run: A, none, A gives A once, while A,
        // B, A gives all three.
        if (!name || name->empty() || (!places.empty() && places.back() == *name)) continue;
        places.push_back(*name);
    }
    return places;
}

/// The system every point of the path was reported in, when they agree.
std::optional<std::string> commonSystem(const Geometry& geometry, const std::vector<int64_t>& path) {
    // front() needs a non-empty path, which supported guarantees through its minimum of two
    // indices.
    const std::optional<std::string>& first = geometry.points[static_cast<std::size_t>(path.front())].reportedSystem;
    // The raw keys are compared, and a missing key differs from a present one, so a single point
    // without a system leaves the path without one.
    for (const int64_t index : path)
        if (geometry.points[static_cast<std::size_t>(index)].reportedSystem != first) return std::nullopt;
    return systemNamed(first);
}

// Indexes pathReports by path number without a check of its own, relying on supported having
// matched the two lengths. An absent array and a null entry both give a site without a report.
std::vector<Site> pathSites(const Geometry& geometry) {
    std::vector<Site> sites;
    for (std::size_t line = 0; line < geometry.paths.size(); ++line) {
        const std::vector<int64_t>& path = geometry.paths[line];
        sites.push_back(Site{
            .id = "path-" + std::to_string(line),
            .title = "Путь боли " + std::to_string(line + 1),
            .vertices = path,
            .report = geometry.pathReports ? (*geometry.pathReports)[line] : std::nullopt,
            .places = placesAlong(geometry, path),
            .systemName = commonSystem(geometry, path),
        });
    }
    return sites;
}

}  // namespace

// The gate for everything that indexes into points: once it passes, each path index is within
// range and the per-path arrays match the paths. Snapshot decoding uses it to drop a drawing, and
// sites calls it again for geometries built elsewhere.
bool Geometry::supported() const {
    if (version != kSupportedVersion || points.size() > kMostPoints || paths.size() > kMostPaths) return false;
    std::size_t indices = 0;
    for (const std::vector<int64_t>& path : paths) {
        indices += path.size();
        if (path.size() < kShortestPath || path.size() > kLongestPath) return false;
        for (const int64_t index : path)
            if (index < 0 || index >= static_cast<int64_t>(points.size())) return false;
    }
    if (indices > kMostPathIndices) return false;
    if (pathReports && pathReports->size() != paths.size()) return false;
    if (pathRadii && pathRadii->size() != paths.size()) return false;
    return true;
}

std::vector<Site> Geometry::sites() const {
    // Must come before the two helpers, which use path indices unchecked.
    if (!supported()) return {};
    std::vector<Site> sites = pointSites(*this);
    std::vector<Site> paths = pathSites(*this);
    sites.insert(sites.end(), std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
    return sites;
}

}  // namespace varnholt::PainHistory
