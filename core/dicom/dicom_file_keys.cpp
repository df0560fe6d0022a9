/*
 * Answers the import's questions about file system locations with direct POSIX calls.
 * isRegularFile rests on fileKeys; resolvedPath and entryNames stand alone, and nothing is kept
 * between calls. A failed system call shows in the result, as nothing, false, a fallback path or
 * an empty list, instead of an exception.
 */
#include "dicom/dicom_file_keys.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace varnholt {

std::optional<DICOMFileKeys> fileKeys(const std::filesystem::path& location, std::error_code& error) {
    struct stat status {};
    if (::lstat(location.c_str(), &status) != 0) {
        error = std::error_code(errno, std::system_category());
        return std::nullopt;
    }
    error.clear();
    DICOMFileKeys keys;
    // lstat describes the link and not its target, so at most one of the three flags is set; a
    // pipe or a device sets none.
    keys.isDirectory = S_ISDIR(status.st_mode);
    keys.isRegularFile = S_ISREG(status.st_mode);
    keys.isSymbolicLink = S_ISLNK(status.st_mode);
    if (keys.isRegularFile) keys.size = static_cast<std::uintmax_t>(status.st_size);
    return keys;
}

bool isRegularFile(const std::filesystem::path& location) {
    std::error_code error;
    const auto keys = fileKeys(location, error);
    return keys && keys->isRegularFile && !keys->isSymbolicLink;
}

std::filesystem::path resolvedPath(const std::filesystem::path& location) {
    // Given a null buffer, realpath allocates the result with malloc, hence std::free as the
    // deleter.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(location.c_str(), nullptr), std::free);
    if (real) return std::filesystem::path(real.get());
    std::error_code error;
    const auto absolute = std::filesystem::absolute(location, error);
    // Works on the text alone: "a/../b" becomes "b" without a look at the disk.
    return (error ? location : absolute).lexically_normal();
}

namespace {

struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

std::vector<std::string> entryNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, CloseDirectory> directory(::opendir(folder.c_str()));
    if (!directory) return names;
    while (const dirent* entry = ::readdir(directory.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // The name is copied because the next readdir may overwrite the entry.
        names.emplace_back(entry->d_name);
    }
    return names;
}

}  // namespace varnholt
