#include "support/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace {

[[noreturn]] void throwError(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::system_category()));
}

}  // namespace

void createPrivateFolder(const std::filesystem::path& path, const char* what) {
    if (::mkdir(path.c_str(), 0700) != 0) throwError(what, path, errno);
}

void createPrivateFolders(const std::filesystem::path& base, const std::filesystem::path& relative,
                          const char* what) {
    std::filesystem::path level = base;
    for (const std::filesystem::path& part : relative) {
        level /= part;
        if (::mkdir(level.c_str(), 0700) == 0) continue;
        const int error = errno;
        struct stat info {};
        if (error != EEXIST || ::lstat(level.c_str(), &info) != 0) throwError(what, level, error);
        if (!S_ISDIR(info.st_mode)) throwError(what, level, ENOTDIR);
    }
}

int openPrivateFile(const std::filesystem::path& path, const char* what) {
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) throwError(what, path, errno);
    return fd;
}
