#pragma once
// The disks a user plugs in or ejects, for the viewer's open menu. On Linux these are the
// file systems mounted below the user's media folders (/run/media/<user>, /media/<user>)
// whose disk is removable, a disk image, or attached from outside (USB); the start-up disk
// and other fixed internal disks are left out, and so is anything that cannot be read.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnholt::platform {

struct MountedVolume {
    std::filesystem::path root;  // the mount point
    std::string device;          // "/dev/sdb1"; empty when it has none
    bool ready = false;          // mounted and readable
};

/// What the kernel says of the disk a block device belongs to.
struct DiskFacts {
    bool removable = false;  // removable media (card readers, some USB sticks)
    bool ejectable = false;  // a disk image on a loop device
    bool internal = true;    // not attached over USB
};

/// Every mounted file system (QStorageInfo), in the system's order.
std::vector<MountedVolume> mountedFileSystems();
/// The folders the user's plugged-in disks are mounted below.
std::vector<std::filesystem::path> userMediaFolders();
/// The disk facts of a device ("/dev/sdb1") from sysfs below `blockRoot`; none when the
/// device is not a block device there or its facts cannot be read.
std::optional<DiskFacts> diskFacts(const std::string& device,
                                   const std::filesystem::path& blockRoot = "/sys/class/block");

/// The mount points, in the given order, that lie directly below one of the media folders,
/// are ready, are not hidden (a name starting with "."), and whose disk is reported
/// removable, ejectable or not internal.
std::vector<std::filesystem::path> removableVolumes(
    const std::vector<MountedVolume>& mounted, const std::vector<std::filesystem::path>& mediaFolders,
    const std::function<std::optional<DiskFacts>(const std::string& device)>& facts);
/// The same for this machine.
std::vector<std::filesystem::path> removableVolumes();

}  // namespace varnholt::platform
