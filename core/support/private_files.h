#pragma once
// Folders and files only this user may read: created with permissions 0700 / 0600,
// never over an existing name and never through a symbolic link. Failures are
// std::filesystem::filesystem_error carrying the caller's `what` text and the errno.
#include <filesystem>

/// Creates one folder with permissions 0700; its parent must exist and the name be free.
void createPrivateFolder(const std::filesystem::path& path, const char* what);

/// Creates base / relative level by level (base must exist), each missing level with
/// permissions 0700; a level that already exists must be a real folder, not a link
/// (ENOTDIR otherwise). The error names the level that failed.
void createPrivateFolders(const std::filesystem::path& base, const std::filesystem::path& relative,
                          const char* what);

/// Creates a new file with permissions 0600 (O_EXCL, O_NOFOLLOW, close-on-exec) and
/// returns its descriptor, open for writing; the caller closes it.
int openPrivateFile(const std::filesystem::path& path, const char* what);
