#include "support/private_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "support/descriptor_io.h"
#include "support/file_descriptor.h"
#include "support/uuid_value.h"

namespace varnholt {

namespace {

[[noreturn]] void throwError(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::system_category()));
}

constexpr mode_t kSharedBits = S_IRWXG | S_IRWXO;

/// Creates each missing level below `level` along `parts` with permissions 0700. A level
/// that exists must be a folder; with `followLinks` a link to a folder counts as one.
void createLevels(std::filesystem::path level, const std::filesystem::path& parts, bool followLinks, const char* what) {
    for (const std::filesystem::path& part : parts) {
        level /= part;
        if (::mkdir(level.c_str(), 0700) == 0) continue;
        const int error = errno;
        struct stat info {};
        const int found = followLinks ? ::stat(level.c_str(), &info) : ::lstat(level.c_str(), &info);
        if (error != EEXIST || found != 0) throwError(what, level, error);
        if (!S_ISDIR(info.st_mode)) throwError(what, level, ENOTDIR);
    }
}

/// Creates each missing level of `path` but the last; links to folders are followed there.
void createParentFolders(const std::filesystem::path& path, const char* what) {
    createLevels({}, path.parent_path(), true, what);
}

}  // namespace

void createPrivateFolder(const std::filesystem::path& path, const char* what) {
    if (::mkdir(path.c_str(), 0700) != 0) throwError(what, path, errno);
}

void createPrivateFolders(const std::filesystem::path& base, const std::filesystem::path& relative, const char* what) {
    createLevels(base, relative, false, what);
}

int openPrivateFile(const std::filesystem::path& path, const char* what) {
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) throwError(what, path, errno);
    return fd;
}

int openOwnFolder(const std::filesystem::path& given, LooseFolder loose, const char* what) {
    // "a/b/" names the folder b, as "a/b" does.
    const std::filesystem::path path = given.has_filename() ? given : given.parent_path();
    if (!path.is_absolute() || !path.has_filename()) throwError(what, given, ENOENT);
    createParentFolders(path, what);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) throwError(what, path, errno);
    // The checks are made on the opened folder, so nothing can be swapped in between.
    varnholt::FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) {
        const int error = errno;
        struct stat info {};
        // A link to a folder fails as "not a folder" on some systems; it is a link all the same.
        if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) throwError(what, path, ELOOP);
        throwError(what, path, error);
    }
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0) throwError(what, path, errno);
    if (info.st_uid != ::geteuid()) throwError(what, path, EPERM);
    if ((info.st_mode & kSharedBits) != 0) {
        if (loose == LooseFolder::refuse) throwError(what, path, EACCES);
        if (::fchmod(folder.get(), 0700) != 0) throwError(what, path, errno);
    }
    return folder.release();
}

int openOwnFileAt(int folder, const char* name, const char* what) {
    varnholt::FileDescriptor file(::openat(folder, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) throwError(what, name, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throwError(what, name, errno);
    if ((info.st_mode & kSharedBits) != 0 && ::fchmod(file.get(), info.st_mode & 0600) != 0)
        throwError(what, name, errno);
    return file.release();
}

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp";

/// The temporary name of `path` for one write: "<path>.<UUID>.tmp".
std::filesystem::path temporaryPath(const std::filesystem::path& path, const UUID& id) {
    std::filesystem::path temporary = path;
    temporary += "." + id.text() + std::string(kTemporarySuffix);
    return temporary;
}

/// Whether `name` is a temporary name that temporaryPath gives a file named `target`.
bool isTemporaryName(std::string_view name, std::string_view target) {
    constexpr std::size_t kUUIDLength = 36;
    if (name.size() != target.size() + 1 + kUUIDLength + kTemporarySuffix.size()) return false;
    if (!name.starts_with(target) || name[target.size()] != '.' || !name.ends_with(kTemporarySuffix)) return false;
    const std::string_view id = name.substr(target.size() + 1, kUUIDLength);
    const std::optional<UUID> parsed = UUID::parse(id);
    return parsed && parsed->text() == id;
}

/// Syncs the folder that holds `path`, so that a move into it survives a power loss. The
/// move has taken effect by then: a folder that cannot be opened or synced is not a failed
/// write, and the caller is not told otherwise.
void syncFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    const FileDescriptor folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

/// Writes `bytes` to a new 0600 file under a temporary name beside `path`, syncs it and
/// moves it to `path`: over an existing file with `replace`, else only onto a free name.
void writeThroughTemporary(const std::filesystem::path& path, std::string_view bytes, bool replace, const char* what) {
    std::filesystem::path temporary;
    int fd = -1;
    // A random name is free unless somebody placed that very name there.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = temporaryPath(path, UUID::random());
        fd = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) throwError(what, path, errno);
    }
    if (fd < 0) throwError(what, path, EEXIST);
    int error = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) {
        const int moved = replace ? ::rename(temporary.c_str(), path.c_str())
                                  : ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        if (moved != 0) error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        throwError(what, path, error);
    }
    syncFolderOf(path);
}

}  // namespace

void replaceWithPrivateFile(const std::filesystem::path& path, std::string_view bytes, const char* what) {
    writeThroughTemporary(path, bytes, true, what);
}

void createWithPrivateFile(const std::filesystem::path& path, std::string_view bytes, const char* what) {
    writeThroughTemporary(path, bytes, false, what);
}

std::size_t removeLeftoverTemporaries(const std::filesystem::path& path) {
    const std::string target = path.filename().string();
    const std::filesystem::path parent = path.parent_path();
    const int folder = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return 0;
    // The listing owns the descriptor and closes it.
    DIR* listing = ::fdopendir(folder);
    if (listing == nullptr) {
        ::close(folder);
        return 0;
    }
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(entry->d_name, target)) continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (::unlinkat(folder, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(listing);
    return removed;
}

}  // namespace varnholt
