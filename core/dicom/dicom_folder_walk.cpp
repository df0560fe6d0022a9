#include "dicom/dicom_folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "dicom/dicom_error.h"
#include "dicom/dicom_file_keys.h"
#include "dicom/dicom_import.h"
#include "dicom/unicode_names.h"
#include "support/cancelled.h"

namespace varnholt {

namespace fs = std::filesystem;

namespace {

struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, CloseDirectory>;

// Each folder is opened relative to its parent's descriptor with O_NOFOLLOW, so a
// folder swapped for a link after it was looked at is not entered. `path` is the
// folder's resolved path: no link lies on it, so a child's path needs no resolving.
void walkDirectory(int descriptor, const fs::path& path, DICOMImportCandidates& candidates,
                   const std::stop_token& stop) {
    const Directory directory(::fdopendir(descriptor));
    if (!directory) {
        ::close(descriptor);
        return;
    }
    const int parent = ::dirfd(directory.get());
    while (const dirent* entry = ::readdir(directory.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.') continue;
        throwIfStopped(stop);
        struct stat status {};
        if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(status.st_mode)) continue;
        if (S_ISDIR(status.st_mode)) {
            const int child = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) walkDirectory(child, path / name, candidates, stop);
            continue;
        }
        if (!S_ISREG(status.st_mode) || isDICOMDIRName(name)) continue;
        candidates.insert(path / name, static_cast<std::uintmax_t>(status.st_size));
    }
}

}  // namespace

void walkFolder(const fs::path& folder, DICOMImportCandidates& candidates, const std::stop_token& stop) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) throw DICOMError(DICOMImport::kUnreadableLocationMessage);
    walkDirectory(descriptor, resolvedPath(folder), candidates, stop);
}

}  // namespace varnholt
