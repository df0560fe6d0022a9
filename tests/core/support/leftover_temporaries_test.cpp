// The temporary files of writes that never reached their rename: only the plain files
// named exactly as a write beside the target names them go; nothing is followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/private_files.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

constexpr char kID[] = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";

enum class Kind { file, linkToFile, folder };

// A directory entry to create, and whether the clean-up is expected to delete it.
struct Entry {
    std::string name;
    Kind kind;
    bool removed;
};

// The link points at a real file outside the folder, so following it would do visible damage. The
// folder gets a file inside, so that its contents can be checked afterwards. Each temporary stream
// closes at the end of its statement, which puts the text on disk before the clean-up runs.
void make(const fs::path& folder, const Entry& entry, const fs::path& outside) {
    const fs::path path = folder / entry.name;
    switch (entry.kind) {
        case Kind::file:
            std::ofstream(path) << "sealed";
            break;
        case Kind::linkToFile:
            fs::create_symlink(outside, path);
            break;
        case Kind::folder:
            fs::create_directory(path);
            std::ofstream(path / "inside") << "kept";
            break;
    }
}

TEST(LeftoverTemporaries, OnlyTheWritesOwnTemporaryFilesAreRemoved) {
    const TestFolder root("leftover-temporaries");
    const fs::path folder = root / "store";
    fs::create_directory(folder);
    const fs::path outside = root / "outside.tmp";
    std::ofstream(outside) << "not ours";
    const std::string vault = "patient-cases.aesgcm";
    const std::string id = kID;

    // A name qualifies only as the target's name, a dot, an upper-case UUID and .tmp, with nothing
    // before or after. The row with four trailing dashes has the 36 characters of a UUID but the
    // dashes in the wrong places. The last two names are correct, and only their kind protects
    // them.
    const std::vector<Entry> entries = {
        {vault + "." + id + ".tmp", Kind::file, true},
        {vault + ".1A2B3C4D-0000-4000-8000-00000000000A.tmp", Kind::file, true},
        {vault, Kind::file, false},
        {vault + ".0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9.tmp", Kind::file, false},  // never written in lower case
        {vault + ".0F1E2D3C4B5A49788695A4B3C2D1E0F9----.tmp", Kind::file, false},  // no UUID
        {vault + "." + id + ".tmp.old", Kind::file, false},
        {vault + "." + id + ".tmpx", Kind::file, false},
        {vault + "." + id, Kind::file, false},
        {vault + ".." + id + ".tmp", Kind::file, false},
        {"x" + vault + "." + id + ".tmp", Kind::file, false},
        {"preferences.ini." + id + ".tmp", Kind::file, false},  // another file's temporary
        {vault + ".5C4B3A29-1807-4F6E-9D8C-7B6A59483726.tmp", Kind::linkToFile, false},
        {vault + ".6D5C4B3A-2918-4F07-8E9D-8C7B6A594837.tmp", Kind::folder, false},
    };
    for (const Entry& entry : entries) make(folder, entry, outside);

    EXPECT_EQ(removeLeftoverTemporaries(folder / vault), 2u);
    // symlink_status looks at the link itself. A plain exists would follow it and report on the
    // file outside.
    for (const Entry& entry : entries)
        EXPECT_EQ(!fs::exists(fs::symlink_status(folder / entry.name)), entry.removed) << entry.name;
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(folder / (vault + ".6D5C4B3A-2918-4F07-8E9D-8C7B6A594837.tmp") / "inside"));
}

TEST(LeftoverTemporaries, AFolderReachedThroughALinkOrMissingIsLeftAlone) {
    const TestFolder root("leftover-temporaries-link");
    const fs::path real = root / "real";
    fs::create_directory(real);
    const fs::path temporary = real / (std::string("vault.") + kID + ".tmp");
    std::ofstream(temporary) << "sealed";
    fs::create_directory_symlink(real, root / "linked");

    // The name would match, but the folder is reached through a link, so nothing is deleted.
    EXPECT_EQ(removeLeftoverTemporaries(root / "linked" / "vault"), 0u);
    EXPECT_TRUE(fs::exists(temporary));
    EXPECT_EQ(removeLeftoverTemporaries(root / "missing" / "vault"), 0u);
    // The same file goes once its folder is named directly, which shows that the link alone caused
    // the earlier zero. This must come last, as it removes the file the other checks need.
    EXPECT_EQ(removeLeftoverTemporaries(real / "vault"), 1u);
    EXPECT_FALSE(fs::exists(temporary));
}

}  // namespace

}  // namespace varnholt
