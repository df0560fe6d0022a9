#pragma once
// Where the program keeps its own per-user files: the support folder in the user's data
// location, named after the application id. The single-instance lock, the reveal socket
// and the case vault live there. Usable before any Qt application object exists.
#include <QString>

#include <string>

namespace varnholt {

/// The application id: the support folder's name, the Wayland app id and the desktop file.
inline constexpr char kApplicationID[] = "org.varnholt.Lantrel";
/// The name shown to the user: the window title and the alerts.
inline constexpr char kDisplayName[] = "Ombrisk Lantrel";

/// "<GenericDataLocation>/org.varnholt.Lantrel", usually ~/.local/share/org.varnholt.Lantrel;
/// empty when the system names no data location. Nothing is created.
QString supportDir();

/// The local path of `folder` for the POSIX calls.
std::string localPath(const QString& folder);

}  // namespace varnholt
