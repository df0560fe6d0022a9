/*
 * Creates private folders and empty files for unpacking by delegating to the shared private-file
 * helpers.
 */
#include "dicom/zip_folders.h"

#include "support/private_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace DICOMZIP {
namespace {

constexpr const char* folderError = "cannot create the folder";

}  // namespace

void makePrivateFolder(const std::filesystem::path& folder) { createPrivateFolder(folder, folderError); }

void makePrivateFolders(const std::filesystem::path& root, const std::filesystem::path& relative) {
    createPrivateFolders(root, relative, folderError);
}

bool createEmptyPrivateFile(const std::filesystem::path& path) {
    struct stat info {};
    // lstat does not follow links, so even a dangling symbolic link counts as taken. Any lookup
    // error other than ENOENT also returns false.
    if (::lstat(path.c_str(), &info) == 0 || errno != ENOENT) return false;
    try {
        // A failed close also counts as failure.
        return ::close(openPrivateFile(path, "cannot create the file")) == 0;
    } catch (const std::filesystem::filesystem_error&) {
        return false;
    }
}

}  // namespace DICOMZIP
