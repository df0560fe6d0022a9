#pragma once
// The folders an import owns: which of the open study's folders a new study still needs,
// and their removal.
#include <filesystem>
#include <vector>

#include "support/path_within.h"

namespace varnholt {

/// The open study's owned locations split for a commit: those holding one of the new
/// study's sources are kept (the new study takes them over), the rest are deleted.
struct OwnedLocations {
    std::vector<std::filesystem::path> kept;
    std::vector<std::filesystem::path> released;
};
OwnedLocations splitOwnedLocations(const std::vector<std::filesystem::path>& owned,
                                   const std::vector<std::filesystem::path>& sources);

/// Deletes each location with everything below it; failures are ignored.
void removeLocations(const std::vector<std::filesystem::path>& locations);

}  // namespace varnholt
