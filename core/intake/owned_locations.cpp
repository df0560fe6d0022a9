#include "intake/owned_locations.h"

#include <system_error>

namespace fs = std::filesystem;

namespace varnholt {

namespace {

fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error) result = fs::absolute(path, error).lexically_normal();
    if (result.filename().empty()) result = result.parent_path();
    return result;
}

}  // namespace

bool liesWithin(const fs::path& location, const fs::path& folder) {
    const fs::path inner = resolved(location);
    const fs::path outer = resolved(folder);
    auto a = outer.begin();
    auto b = inner.begin();
    for (; a != outer.end(); ++a, ++b) {
        if (b == inner.end() || *a != *b) return false;
    }
    return true;
}

OwnedLocations splitOwnedLocations(const std::vector<fs::path>& owned, const std::vector<fs::path>& sources) {
    OwnedLocations split;
    for (const auto& location : owned) {
        bool holdsSource = false;
        for (const auto& source : sources) holdsSource = holdsSource || liesWithin(source, location);
        (holdsSource ? split.kept : split.released).push_back(location);
    }
    return split;
}

void removeLocations(const std::vector<fs::path>& locations) {
    for (const auto& location : locations) {
        std::error_code ignored;
        fs::remove_all(location, ignored);
    }
}

}  // namespace varnholt
