#include "platform/file_kind_names.h"

#include <QFileInfo>

namespace varnholt::platform {

QString fileKindName(const QFileInfo& info) {
    if (info.isRoot()) return QStringLiteral("Диск");
    if (info.isDir()) return QStringLiteral("Папка");
    if (info.isSymLink() && !info.exists()) return QStringLiteral("Ссылка");
    // A name that begins with its only dot (".profile") has no suffix, only a name.
    const QString suffix = info.completeBaseName().isEmpty() ? QString() : info.suffix();
    return suffix.isEmpty() ? QStringLiteral("Файл") : QStringLiteral("Файл ") + suffix.toUpper();
}

QString FileKindNames::type(const QFileInfo& info) const { return fileKindName(info); }

}  // namespace varnholt::platform
