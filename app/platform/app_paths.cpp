/*
 * Turns Qt's per-user data location into the support folder's path and encodes paths for POSIX
 * calls.
 */
#include "platform/app_paths.h"

#include <QFile>
#include <QStandardPaths>

namespace varnholt {

QString supportDir() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Otherwise the result would be a folder at the file system's root.
    if (data.isEmpty()) return {};
    return data + u'/' + QLatin1String(kApplicationID);
}

std::string localPath(const QString& folder) { return QFile::encodeName(folder).toStdString(); }

}  // namespace varnholt
