#include "shell/app_paths.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

namespace varnholt {

QString supportDir() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return {};
    return data + u'/' + QLatin1String(kApplicationID);
}

std::string localPath(const QString& folder) { return QFile::encodeName(folder).toStdString(); }

bool makePrivateFolders(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        errno = ENOENT;
        return false;
    }
    // Each prefix ending before a '/' (and the whole path) is one component to make.
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        if (path[end - 1] == '/') continue;  // doubled or trailing separators
        const std::string prefix = path.substr(0, end);
        if (::mkdir(prefix.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) return false;
        struct stat info {};
        if (::stat(prefix.c_str(), &info) != 0) return false;
        if (!S_ISDIR(info.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
    }
    return true;
}

}  // namespace varnholt
