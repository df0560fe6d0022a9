#pragma once
// Whether the system asks programs to save power. Linux has no single switch for it; the
// power profile is read where one is kept: the firmware's platform profile ("low-power")
// or the state file of power-profiles-daemon ("Profile=power-saver").
#include <filesystem>

namespace varnholt::platform {

struct PowerProfileFiles {
    std::filesystem::path platformProfile = "/sys/firmware/acpi/platform_profile";
    std::filesystem::path profilesDaemonState = "/var/lib/power-profiles-daemon/state.ini";
};

/// True when either file says the power-saving profile is chosen; false when neither
/// exists or can be read ("not saving").
bool savePower(const PowerProfileFiles& files);
/// The same for the system's own files.
bool savePower();

}  // namespace varnholt::platform
