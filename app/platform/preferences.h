#pragma once
// The per-user preferences store of the program: one file for every feature that keeps a
// preference (~/.config/org.varnholt.Lantrel/preferences.conf), readable by this user only:
// the folder is 0700 and the file 0600.
#include <QSettings>
#include <memory>

namespace varnholt::platform {

std::unique_ptr<QSettings> userPreferences();

}  // namespace varnholt::platform
