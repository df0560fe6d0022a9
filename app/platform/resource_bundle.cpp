/*
 * Locates the data folder relative to the executable and turns resource names into paths inside
 * it. A bundle is created by the search once its folder is known to exist, and each lookup then
 * checks the name and the file anew. The locator wraps the same lookup for code that works with
 * standard strings and paths.
 */
#include "platform/resource_bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace varnholt {

namespace {

bool isSafeNamePart(QStringView part) {
    // ".." is refused anywhere, so "a..b" fails too. A zero character is refused because system
    // calls would end the path there and open a different file.
    return !part.isEmpty() && !part.contains(u'/') && !part.contains(u"..") && !part.contains(QChar(0));
}

std::optional<ResourceBundle> bundleAt(const QString& folder) {
    if (!QFileInfo(folder).isDir()) return std::nullopt;
    // Cleaning removes the step up in the installed location: "/usr/bin/../share/x" becomes
    // "/usr/share/x".
    return ResourceBundle(QDir::cleanPath(folder));
}

}  // namespace

ResourceBundle::ResourceBundle(QString folder) : folder_(std::move(folder)) {}

std::optional<QString> ResourceBundle::path(QStringView name, QStringView extension) const {
    if (!isSafeNamePart(name) || !isSafeNamePart(extension)) return std::nullopt;
    const QString candidate = folder_ + u'/' + name.toString() + u'.' + extension.toString();
    const QFileInfo info(candidate);
    if (!info.isFile()) return std::nullopt;  // follows links; folders, sockets, devices refused
    return candidate;
}

ResourceLocator resourceLocator(ResourceBundle bundle) {
    // The closure owns its bundle, so the locator may outlive the object it was made from.
    return [bundle = std::move(bundle)](std::string_view name,
                                        std::string_view extension) -> std::optional<std::filesystem::path> {
        // A string view need not end in a zero, hence the explicit lengths.
        const auto path = bundle.path(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                      QString::fromUtf8(extension.data(), qsizetype(extension.size())));
        if (!path) return std::nullopt;
        return std::filesystem::path(QFile::encodeName(*path).toStdString());
    };
}

std::optional<ResourceBundle> locateResourceBundle(const QString& executableFolder) {
    const QDir beside(executableFolder);
    // The folder beside the executable wins when both exist.
    if (auto bundle = bundleAt(beside.filePath(QString::fromLatin1(kResourceBundleFolderName)))) return bundle;
    return bundleAt(beside.filePath(QString::fromLatin1(kInstalledResourceFolder)));
}

std::optional<ResourceBundle> applicationResources() {
    return locateResourceBundle(QCoreApplication::applicationDirPath());
}

}  // namespace varnholt
