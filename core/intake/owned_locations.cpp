/*
 * Sorts owned folders by whether a new source lies inside them, and deletes folders.
 */
#include "intake/owned_locations.h"

#include <system_error>

#include "support/path_within.h"

namespace fs = std::filesystem;

namespace varnholt {

OwnedLocations splitOwnedLocations(const std::vector<fs::path>& owned, const std::vector<fs::path>& sources) {
    OwnedLocations split;
    for (const auto& location : owned) {
        bool holdsSource = false;
        // The direction matters: owned "/a" is kept for source "/a/b", but owned "/a/b" is
        // released for source "/a".
        for (const auto& source : sources) holdsSource = holdsSource || liesWithin(source, location);
        (holdsSource ? split.kept : split.released).push_back(location);
    }
    return split;
}

void removeLocations(const std::vector<fs::path>& locations) {
    for (const auto& location : locations) {
        std::error_code ignored;
        // The error_code overload lets the loop continue after a folder that cannot be deleted.
        fs::remove_all(location, ignored);
    }
}

}  // namespace varnholt
