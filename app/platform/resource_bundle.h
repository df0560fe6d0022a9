#pragma once
// The folder of data that ships with the program, read by resource name and extension.
// Where it lies is fixed relative to the executable; no environment variable moves it.
#include <QString>
#include <QStringView>
#include <optional>

#include "support/resource_locator.h"

namespace varnholt {

/// Name of the bundle folder beside the executable.
inline constexpr char kResourceBundleFolderName[] = "Varnholt_VarnholtDesktop.bundle";
/// The installed location, relative to the executable's folder.
inline constexpr char kInstalledResourceFolder[] = "../share/org.varnholt.Lantrel";

class ResourceBundle {
public:
    /// A bundle rooted at `folder` (absolute or relative to the working folder).
    explicit ResourceBundle(QString folder);

    const QString& folder() const { return folder_; }

    /// The path of "<folder>/<name>.<extension>" when that is a regular file (links
    /// to a regular file count). Names that could leave the folder — containing "/"
    /// or ".." — and empty names or extensions give nothing.
    std::optional<QString> path(QStringView name, QStringView extension) const;

private:
    QString folder_;
};

/// The bundle's files as the core looks them up: the path of "<name>.<extension>" (as
/// ResourceBundle::path finds it, in the file system's encoding), or nothing.
ResourceLocator resourceLocator(ResourceBundle bundle);

/// The bundle of a program whose executable lies in `executableFolder`: the folder
/// "Varnholt_VarnholtDesktop.bundle" beside it, else the installed folder
/// "../share/org.varnholt.Lantrel"; nothing when neither is a folder.
std::optional<ResourceBundle> locateResourceBundle(const QString& executableFolder);

/// The bundle of the running program (locateResourceBundle() on the executable's folder),
/// looked up anew on each call. Nothing when there is none: the program cannot run then,
/// and ending it is the start-up code's decision (start_failure.h).
std::optional<ResourceBundle> applicationResources();

}  // namespace varnholt
