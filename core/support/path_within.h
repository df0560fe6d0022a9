#pragma once
// Whether one path lies inside a folder, compared name by name after resolving both as
// far as they exist, so that "/a/bundle-other" is not inside "/a/bundle".
#include <filesystem>

namespace varnholt {

/// True when `location` is `folder` itself or lies somewhere below it (compared after
/// resolving both paths as far as they exist; a path that cannot be resolved counts as
/// written, made absolute).
bool liesWithin(const std::filesystem::path& location, const std::filesystem::path& folder);

}  // namespace varnholt
