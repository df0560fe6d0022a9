#pragma once
// The path the kernel reaches: absolute, every symbolic link, "." and ".." resolved.
#include <filesystem>
#include <optional>

namespace varnholt {

/// realpath(3) of `path`; nothing (errno set) when some part of it does not exist or
/// cannot be searched.
std::optional<std::filesystem::path> realPath(const std::filesystem::path& path);

}  // namespace varnholt
