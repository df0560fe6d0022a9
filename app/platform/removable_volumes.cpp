/*
 * Picks the mounted file systems that a user has plugged in. The system's mount list is narrowed
 * by place and state first, and the kernel's description of the disk decides about what remains.
 * The selection takes its mounts, folders and disk lookup as arguments, so it can run on made-up
 * data; the version without arguments supplies this machine's. Missing information at any step
 * leaves a volume out.
 */
#include "platform/removable_volumes.h"

#include <QStorageInfo>

#include <fstream>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace varnholt::platform {

namespace {

/// The first character of a sysfs flag file, when it can be read.
std::optional<bool> readFlag(const std::filesystem::path& file) {
    std::ifstream in(file);
    char flag = 0;
    // Extraction skips white space and takes one character, so "0\n" gives false and "1\n" true,
    // while an empty or unreadable file gives nothing.
    if (!(in >> flag) || (flag != '0' && flag != '1')) return std::nullopt;
    return flag == '1';
}

}  // namespace

std::vector<MountedVolume> mountedFileSystems() {
    std::vector<MountedVolume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
        volumes.push_back(
            {storage.rootPath().toStdString(), storage.device().toStdString(), storage.isValid() && storage.isReady()});
    return volumes;
}

std::vector<std::filesystem::path> userMediaFolders() {
    const passwd* user = getpwuid(getuid());
    // Without a name there is no per-user folder to build; the empty list then makes the selection
    // return no volumes.
    if (!user || !user->pw_name || !*user->pw_name) return {};
    return {std::filesystem::path("/run/media") / user->pw_name, std::filesystem::path("/media") / user->pw_name};
}

std::optional<DiskFacts> diskFacts(const std::string& device, const std::filesystem::path& blockRoot) {
    const std::filesystem::path name = std::filesystem::path(device).filename();
    // "/dev/sdb1" is looked up as "sdb1"; a source such as "tmpfs" has no device node and stops
    // here.
    if (!device.starts_with("/dev/") || name.empty()) return std::nullopt;
    std::error_code error;
    // Entries under the class folder are links. The resolved path shows the hardware chain, which
    // the step up to the parent disk and the search for "/usb" below both need.
    const std::filesystem::path node = std::filesystem::canonical(blockRoot / name, error);
    if (error) return std::nullopt;
    // A partition's flags live with its disk, the folder above it.
    const std::filesystem::path disk = std::filesystem::exists(node / "partition", error) ? node.parent_path() : node;
    const std::optional<bool> removable = readFlag(disk / "removable");
    if (!removable) return std::nullopt;
    const std::string diskName = disk.filename().string();
    return DiskFacts{.removable = *removable,
                     .ejectable = diskName.starts_with("loop"),
                     .internal = disk.string().find("/usb") == std::string::npos};
}

std::vector<std::filesystem::path> removableVolumes(
    const std::vector<MountedVolume>& mounted, const std::vector<std::filesystem::path>& mediaFolders,
    const std::function<std::optional<DiskFacts>(const std::string& device)>& facts) {
    std::vector<std::filesystem::path> kept;
    for (const MountedVolume& volume : mounted) {
        // Normalizing makes the comparison one of spelling-independent paths. With "/media/u" as
        // media folder, "/media/u/STICK" matches by its parent, but "/media/u/STICK/inner" does
        // not.
        const std::filesystem::path root = volume.root.lexically_normal();
        const std::filesystem::path folder = root.parent_path();
        bool below = false;
        for (const auto& media : mediaFolders) below = below || folder == media.lexically_normal();
        if (!below || !volume.ready || root.filename().string().starts_with('.')) continue;
        // The lookup is made after the cheaper tests, so unrelated mounts cause no sysfs reads.
        const std::optional<DiskFacts> disk = facts(volume.device);
        if (disk && (disk->removable || disk->ejectable || !disk->internal)) kept.push_back(volume.root);
    }
    return kept;
}

std::vector<std::filesystem::path> removableVolumes() {
    return removableVolumes(mountedFileSystems(), userMediaFolders(),
                            [](const std::string& device) { return diskFacts(device); });
}

}  // namespace varnholt::platform
