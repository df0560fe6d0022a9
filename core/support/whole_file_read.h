#pragma once
// Reading a whole file into memory, of whatever size and kind (a regular file, a pipe, a
// file of /proc that reports no size).
#include <cstddef>
#include <filesystem>
#include <string>

namespace varnholt {

/// Everything the open descriptor `fd` yields from where it stands to its end; `sizeHint`
/// is the size expected (0: not known). Throws std::system_error when a read fails.
std::string readToEnd(int fd, std::size_t sizeHint);

/// The whole content of `file`. Throws std::system_error when it cannot be opened or read.
std::string readWholeFile(const std::filesystem::path& file);

}  // namespace varnholt
