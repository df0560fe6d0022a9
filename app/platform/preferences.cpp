#include "platform/preferences.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <unistd.h>

#include "support/private_files.h"

namespace varnholt::platform {

namespace {

/// Makes the store's folder 0700 and its file 0600 before the store first writes them. The
/// store replaces its file on every save and keeps the mode of the file it replaces, so the
/// file stays 0600. When the folder cannot be made private (a link, another account's
/// folder) the store is used as it is: preferences are no reason to refuse a start.
void keepPrivate(const QString& fileName) {
    const QFileInfo file(fileName);
    int folder = -1;
    try {
        folder = openOwnFolder(QFile::encodeName(file.absolutePath()).toStdString(), LooseFolder::tighten,
                               "cannot open the preferences folder");
        ::close(
            openOwnFileAt(folder, QFile::encodeName(file.fileName()).constData(), "cannot open the preferences file"));
    } catch (const std::filesystem::filesystem_error&) {}
    if (folder >= 0) ::close(folder);
}

}  // namespace

std::unique_ptr<QSettings> userPreferences() {
    auto preferences =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                    QStringLiteral("org.varnholt.Lantrel"), QStringLiteral("preferences"));
    keepPrivate(preferences->fileName());
    return preferences;
}

}  // namespace varnholt::platform
