#pragma once
// Folders and files only this user may read: created with permissions 0700 / 0600,
// never over an existing name and never through a symbolic link. Failures are
// std::filesystem::filesystem_error carrying the caller's `what` text and the errno.
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace varnholt {

/// Creates one folder with permissions 0700; its parent must exist and the name be free.
void createPrivateFolder(const std::filesystem::path& path, const char* what);

/// Creates base / relative level by level (base must exist), each missing level with
/// permissions 0700; a level that already exists must be a real folder, not a link
/// (ENOTDIR otherwise). The error names the level that failed.
void createPrivateFolders(const std::filesystem::path& base, const std::filesystem::path& relative, const char* what);

/// Creates a new file with permissions 0600 (O_EXCL, O_NOFOLLOW, close-on-exec) and
/// returns its descriptor, open for writing; the caller closes it.
int openPrivateFile(const std::filesystem::path& path, const char* what);

/// What openOwnFolder does with an existing folder of ours that group or others may use.
enum class LooseFolder {
    tighten,  ///< sets it to 0700 and uses it
    refuse,   ///< refuses it (EACCES): whoever could enter it may have left something there
};

/// The folder of this program at the absolute `path`: every missing level is created with
/// permissions 0700 (levels that exist already are used as they are), then the last level
/// is opened, and returned as a close-on-exec descriptor the caller closes. That level must
/// be a real folder owned by this user: a symbolic link (ELOOP), a file (ENOTDIR) and a
/// folder of another account (EPERM) are refused; group or other permissions are handled
/// as `loose` says. A relative path is an error (ENOENT).
int openOwnFolder(const std::filesystem::path& path, LooseFolder loose, const char* what);

/// Opens `name` in the open folder `folder` for reading and writing, never through a
/// symbolic link (O_NOFOLLOW, ELOOP): a missing file is created with permissions 0600, an
/// existing one that group or others may use is set to 0600. Close-on-exec; the caller
/// closes the descriptor.
int openOwnFileAt(int folder, const char* name, const char* what);

/// Makes `bytes` the whole content of `path`: they are written to a new file with
/// permissions 0600 (O_CREAT | O_EXCL | O_NOFOLLOW) under a temporary name in the same
/// folder, synced to disk and renamed over `path`, and the folder is synced. On failure the
/// temporary file is removed and `path` is left as it was — except when only the final
/// sync of the folder fails: `path` then holds the new bytes, but the move may not survive
/// a power loss.
void replaceWithPrivateFile(const std::filesystem::path& path, std::string_view bytes, const char* what);

/// The same for a file that must not exist yet: the temporary file is moved to `path` only
/// while that name is free (EEXIST otherwise, and nothing is left behind).
void createWithPrivateFile(const std::filesystem::path& path, std::string_view bytes, const char* what);

/// Removes the temporary files that the two functions above leave beside `path` when the
/// process ends between creating one and moving it: the plain files of this user in the
/// folder of `path` named "<file name of path>.<UUID in upper case>.tmp". Nothing else is
/// touched: other names, links (never followed) and folders stay; a folder that cannot be
/// opened or read, or a file that cannot be removed, is skipped. Only the one process that
/// writes `path` may call it, since it removes the temporary file of a write in progress.
/// Returns how many files it removed.
std::size_t removeLeftoverTemporaries(const std::filesystem::path& path);

}  // namespace varnholt
