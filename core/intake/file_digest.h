#pragma once
// The SHA-256 digest of a whole file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace varnholt {

/// SHA-256 of a whole regular file (read memory-mapped, or piecewise where it cannot be
/// mapped) as 64 lower-case hex digits, or nothing when the file cannot be read, is not a
/// regular file or is larger than `maximumSize`.
std::optional<std::string> fileSHA256(const std::filesystem::path& file, std::uintmax_t maximumSize);

}  // namespace varnholt
