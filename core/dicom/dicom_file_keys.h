#pragma once
// What the import asks of every location: the four keys of one lstat (links are never
// followed), where a location really is, and a folder's entry names.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace varnholt {

struct DICOMFileKeys {
    bool isDirectory = false;
    bool isRegularFile = false;
    bool isSymbolicLink = false;
    std::optional<std::uintmax_t> size;  // regular files only
};

/// lstat of the location; nothing (and the errno in `error`) when it fails.
std::optional<DICOMFileKeys> fileKeys(const std::filesystem::path& location, std::error_code& error);
/// A regular file that is not itself a symbolic link.
bool isRegularFile(const std::filesystem::path& location);

/// realpath(3) of the location; when that fails (nothing there yet), the absolute,
/// lexically normal path.
std::filesystem::path resolvedPath(const std::filesystem::path& location);

/// The names in a folder in listing order, hidden ones included; empty when the folder
/// cannot be listed.
std::vector<std::string> entryNames(const std::filesystem::path& folder);

}  // namespace varnholt
