// The private folder of a received mask: its name, its permissions, and that it goes with
// the object, whatever was left in it.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include "lesson/lantrel_mask_file.h"
#include "support/file_bytes.h"
#include "support/test_folder.h"
#include "support/uuid_value.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

TEST(LantrelMaskFolder, APrivateFolderNamedByAFreshUUID) {
    const TestFolder base(currentTestName());
    const LantrelMaskFile first(base), second(base);
    // Both objects live in the same base at the same time, so a fixed folder name would make them
    // collide.
    for (const LantrelMaskFile* mask : {&first, &second}) {
        EXPECT_EQ(mask->folder().parent_path(), base.path());
        EXPECT_TRUE(UUID::parse(mask->folder().filename().string())) << mask->folder();
        EXPECT_EQ(mask->path(), mask->folder() / "Lantrel-Mask.nii");
        struct stat info {};
        // lstat doesn't follow links, so the next check accepts a real folder only.
        ASSERT_EQ(::lstat(mask->folder().c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // 07777 also keeps the set-user, set-group and sticky bits, so none of them may be set
        // either.
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        // The constructor makes the folder but not the file. symlink_status would reveal even a
        // link that leads nowhere.
        EXPECT_FALSE(fs::exists(fs::symlink_status(mask->path())));
    }
    EXPECT_NE(first.folder(), second.folder());
}

TEST(LantrelMaskFolder, GoesWithTheObjectAndEverythingInIt) {
    const TestFolder base(currentTestName());
    const fs::path outside = base / "outside.nii";
    writeBytes(outside, "kept");
    // Declared outside the block because the path is still needed after the object is gone.
    fs::path folder;
    {
        const LantrelMaskFile mask(base);
        folder = mask.folder();
        writeBytes(mask.path(), "partly received");
        fs::create_directories(folder / "left" / "behind");
        writeBytes(folder / "left" / "behind" / "file", "x");
        // Removal has to delete the link itself. If it followed the link, `outside` would be lost,
        // which the last check would show.
        fs::create_symlink(outside, folder / "link");
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
    EXPECT_EQ(readBytes(outside), "kept");
}

TEST(LantrelMaskFolder, ABaseThatIsNoFolderKeepsNothing) {
    const TestFolder base(currentTestName());
    writeBytes(base / "file", "");
    struct Case {
        fs::path base;
        int error;
    };
    const Case cases[] = {{base / "missing", ENOENT}, {base / "missing" / "deeper", ENOENT}, {base / "file", ENOTDIR}};
    for (const Case& c : cases) {
        try {
            const LantrelMaskFile mask(c.base);
            ADD_FAILURE() << "made a folder in " << c.base;
        } catch (const std::system_error& error) {
            // A missing parent gives ENOENT at either depth, and a file used as a folder gives
            // ENOTDIR.
            EXPECT_EQ(error.code().value(), c.error) << c.base;
        }
    }
    // The constructor must not create missing parents on its way to failing.
    EXPECT_FALSE(fs::exists(base / "missing"));
}

}  // namespace

}  // namespace varnholt
