#include "dicom/zip_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace DICOMZIP {
namespace {

[[noreturn]] void throwFolderError(const std::filesystem::path& folder, int error) {
    throw std::filesystem::filesystem_error("cannot create the folder", folder,
                                            std::error_code(error, std::generic_category()));
}

}  // namespace

void makePrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0) throwFolderError(folder, errno);
}

void makePrivateFolders(const std::filesystem::path& root, const std::filesystem::path& relative) {
    std::filesystem::path level = root;
    for (const std::filesystem::path& part : relative) {
        level /= part;
        if (::mkdir(level.c_str(), 0700) == 0) continue;
        const int error = errno;
        struct stat info {};
        if (error != EEXIST || ::lstat(level.c_str(), &info) != 0) throwFolderError(level, error);
        if (!S_ISDIR(info.st_mode)) throwFolderError(level, ENOTDIR);
    }
}

bool createEmptyPrivateFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 || errno != ENOENT) return false;
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

}  // namespace DICOMZIP
