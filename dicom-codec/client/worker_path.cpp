/*
 * Resolves /proc/self/exe, so a program started through a symbolic link looks beside its real
 * file, and otherwise falls back to the compiled-in path.
 */
#include "client/worker_path.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace dicom_codec::client {

std::string workerExecutablePath() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::string beside = (self.parent_path() / "varnholt-dicom-worker").string();
        if (access(beside.c_str(), X_OK) == 0) return beside;
    }
    return VARNHOLT_WORKER_BUILD_PATH;
}

}  // namespace dicom_codec::client
