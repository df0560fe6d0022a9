#include "platform/remove_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace varnholt::platform {

std::vector<std::string> entryNames(int folderFD) {
    std::vector<std::string> names;
    const int listFD = ::dup(folderFD);
    if (listFD < 0) return names;
    DIR* listing = ::fdopendir(listFD);
    if (listing == nullptr) {
        ::close(listFD);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    return names;
}

bool removeTreeAt(int parentFD, const char* name) {
    if (::unlinkat(parentFD, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return false;
    // A folder: open it without following a link (a link swapped in meanwhile fails
    // here and is left alone), empty it, then remove it.
    const int folderFD = ::openat(parentFD, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFD < 0) return false;
    for (const std::string& child : entryNames(folderFD)) removeTreeAt(folderFD, child.c_str());
    ::close(folderFD);
    return ::unlinkat(parentFD, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

}  // namespace varnholt::platform
