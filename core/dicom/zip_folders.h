#pragma once
// Folders and files created while unpacking: private permissions, never through a
// symbolic link, nothing overwritten.
#include <filesystem>

namespace DICOMZIP {

/// Creates folder (its parent must exist) with permissions 0700.
void makePrivateFolder(const std::filesystem::path& folder);

/// Creates root / relative level by level, each missing level with permissions 0700;
/// an existing level must be a real folder. Throws std::filesystem::filesystem_error.
void makePrivateFolders(const std::filesystem::path& root, const std::filesystem::path& relative);

/// Creates an empty file with permissions 0600; false when anything already exists at
/// path or the file cannot be created.
bool createEmptyPrivateFile(const std::filesystem::path& path);

}  // namespace DICOMZIP
