#pragma once
// What a web module host needs of the program around it: where a received mask waits,
// which folders a mask may never be saved into, how outside links reach the browser and
// whether the machine asks to save power. The shell puts them together once; tests give
// their own.
#include <QUrl>

#include <filesystem>
#include <functional>
#include <vector>

namespace varnholt {

namespace platform {
class PowerStateMonitor;
}

struct LantrelServices {
    /// The folder below which each received mask gets a private folder of its own (the
    /// process's scratch folder, never /tmp).
    std::filesystem::path maskScratch;
    /// The program's own folders (its executables, its resources): a saved mask never goes
    /// inside them. The module's folder is added by the host.
    std::vector<std::filesystem::path> protectedFolders;
    /// Opens an outside address in the user's browser.
    std::function<void(const QUrl&)> openInBrowser;
    /// The machine's power state; none: never low power.
    platform::PowerStateMonitor* power = nullptr;
};

}  // namespace varnholt
