/*
 * Checks the choice of removable volumes in two separate halves. The first gives removableVolumes
 * a list of mounts, the media folders and a lookup for disk facts, so the filter runs without real
 * disks. The second builds a small sysfs tree in a temporary folder and lets diskFacts read it.
 * The two meet in DiskFacts, where an empty optional means that nothing is known about a device
 * and its volume is left out.
 */
#include "platform/removable_volumes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace varnholt {

namespace {

using platform::DiskFacts;
using platform::MountedVolume;

TEST(RemovableVolumes, KeepsTheUsersPluggedInDisksInSystemOrder) {
    const std::vector<std::filesystem::path> media{"/run/media/anna", "/media/anna"};
    // One flag is enough to qualify: removable, ejectable or not internal. The nvme partition has
    // none of them and drops out.
    const std::map<std::string, std::optional<DiskFacts>> disks{
        {"/dev/sdb1", DiskFacts{.removable = true, .ejectable = false, .internal = true}},    // card reader
        {"/dev/sdc1", DiskFacts{.removable = false, .ejectable = false, .internal = false}},  // USB disk
        {"/dev/loop3", DiskFacts{.removable = false, .ejectable = true, .internal = true}},   // disk image
        {"/dev/nvme0n1p3", DiskFacts{.removable = false, .ejectable = false, .internal = true}},
        {"/dev/sdd1", std::nullopt},  // facts unreadable
    };
    const std::vector<MountedVolume> mounted{
        {"/", "/dev/nvme0n1p2", true},
        {"/run/media/anna/STICK", "/dev/sdc1", true},
        {"/run/media/anna/DATA", "/dev/nvme0n1p3", true},  // a fixed internal disk
        {"/media/anna/CARD", "/dev/sdb1", true},
        {"/media/anna/.hidden", "/dev/sdb1", true},          // hidden
        {"/media/anna/BUSY", "/dev/sdc1", false},            // not ready
        {"/media/anna/UNKNOWN", "/dev/sdd1", true},          // unreadable facts
        {"/run/media/anna/STICK/inner", "/dev/sdc1", true},  // not directly below a media folder
        {"/media/boris/STICK", "/dev/sdc1", true},           // another user's
        {"/run/media/anna/IMAGE", "/dev/loop3", true},
    };
    // A device missing from the table counts like one whose facts cannot be read.
    const auto facts = [&](const std::string& device) {
        const auto found = disks.find(device);
        return found == disks.end() ? std::nullopt : found->second;
    };
    // The result follows the order of the mounts, not of the media folders: CARD from /media
    // stands between two volumes from /run/media.
    EXPECT_EQ(
        platform::removableVolumes(mounted, media, facts),
        (std::vector<std::filesystem::path>{"/run/media/anna/STICK", "/media/anna/CARD", "/run/media/anna/IMAGE"}));
    // Without media folders nothing qualifies, whatever the disks say.
    EXPECT_TRUE(platform::removableVolumes(mounted, {}, facts).empty());
}

// The kernel's view of block devices: partitions below their disk, a disk's flags beside it.
TEST(RemovableVolumes, ReadsTheDiskFactsFromSysfs) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path root = folder.path().toStdString();
    const std::filesystem::path devices = root / "devices";
    const std::filesystem::path block = root / "class-block";
    std::filesystem::create_directories(block);
    // Lays out a disk folder with its partition inside and links both flat into class-block. The
    // partition has no "removable" file of its own, so its facts have to come from the folder
    // above the link's target. A null flag leaves that file out.
    const auto disk = [&](const std::string& where, const std::string& name, const char* removable) {
        const std::filesystem::path path = devices / where / "block" / name;
        std::filesystem::create_directories(path / (name + "1"));
        std::ofstream(path / (name + "1") / "partition") << "1\n";
        if (removable) std::ofstream(path / "removable") << removable;
        std::filesystem::create_directory_symlink(path, block / name);
        std::filesystem::create_directory_symlink(path / (name + "1"), block / (name + "1"));
    };
    // The flag is 0, as on a fixed disk; what sets this disk apart is its path through usb2.
    disk("pci0000:00/0000:00:14.0/usb2/2-1/host6/target6:0:0/6:0:0:0", "sdc", "0\n");
    disk("pci0000:00/0000:00:1d.0/nvme/nvme0", "nvme0n1", "0\n");
    disk("pci0000:00/0000:00:14.0/mmc0", "mmcblk0", "1\n");
    disk("virtual", "loop3", "0\n");
    disk("pci0000:00/ata1", "sda", nullptr);  // flags unreadable

    const auto facts = [&](const std::string& device) { return platform::diskFacts(device, block); };
    ASSERT_TRUE(facts("/dev/sdc1"));
    EXPECT_FALSE(facts("/dev/sdc1")->internal);
    EXPECT_FALSE(facts("/dev/sdc1")->removable);
    ASSERT_TRUE(facts("/dev/nvme0n1"));
    EXPECT_TRUE(facts("/dev/nvme0n1p1") == std::nullopt);  // no such device
    // The helper appends a plain "1" to the disk's name, so the partition is nvme0n11 here and
    // nvme0n1p1 does not exist.
    const auto nvme = facts("/dev/nvme0n11");
    ASSERT_TRUE(nvme);
    EXPECT_TRUE(nvme->internal);
    EXPECT_FALSE(nvme->removable || nvme->ejectable);
    EXPECT_TRUE(facts("/dev/mmcblk01")->removable);
    EXPECT_TRUE(facts("/dev/loop31")->ejectable);
    // An unreadable flag gives no facts at all, not facts with a default of false.
    EXPECT_FALSE(facts("/dev/sda1"));
    // A network share's source is no block device, so there is nothing to look up.
    EXPECT_FALSE(facts("server:/share"));
    EXPECT_FALSE(facts(""));
}

}  // namespace

}  // namespace varnholt
