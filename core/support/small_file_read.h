#pragma once
// Reading a whole small file whose size the file system reports.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace varnholt {

/// The bytes of a regular file of `minimumSize`...`maximumSize` bytes, read to the end;
/// nothing when the file cannot be opened, is not a regular file, has another size, or
/// yields more or fewer bytes than the size it reported.
std::optional<std::vector<std::uint8_t>> readSmallFile(const std::filesystem::path& file, std::uintmax_t minimumSize,
                                                       std::uintmax_t maximumSize);

}  // namespace varnholt
