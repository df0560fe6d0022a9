#pragma once
// The per-user preferences store of the program: one file for every feature that keeps a
// preference (~/.config/org.varnholt.Lantrel/preferences.conf).
#include <QSettings>
#include <memory>

namespace varnholt::platform {

std::unique_ptr<QSettings> userPreferences();

}  // namespace varnholt::platform
