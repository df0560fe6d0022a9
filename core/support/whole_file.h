#pragma once
// Reading a whole file into memory.
#include <filesystem>
#include <string>

namespace varnholt {

/// Every byte of the file. Throws std::system_error with the system's error code when the
/// file cannot be opened or read.
std::string readWholeFile(const std::filesystem::path& file);

}  // namespace varnholt
