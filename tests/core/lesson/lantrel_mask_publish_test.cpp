// Saving a received mask where the user chose: the form of the destination address, the
// folders of the program, the module and the mask itself (directly, below, through links,
// and a sibling that only shares the first letters), what lies at the destination, and
// that nothing but the destination changes.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lesson/lantrel_mask_file.h"
#include "support/file_url.h"
#include "support/lantrel_mask_nifti.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;
using Kind = LantrelMaskPublishError::Kind;

/// A file's bytes, short enough to be shown when a comparison fails.
std::string fingerprint(const std::string& bytes) {
    // std::hash needs to be stable only within one run of the program, which is enough here
    // because both sides of a comparison are made in the same run.
    return std::to_string(bytes.size()) + " bytes #" + std::to_string(std::hash<std::string>{}(bytes));
}

/// Every entry below `root` but `skipped`: a file by its bytes, a link by its target, a
/// folder by a mark, with its permissions (octal).
std::map<fs::path, std::string> snapshot(const fs::path& root, const fs::path& skipped) {
    // Keyed by path, so two snapshots are equal only if they have the same entries with the same
    // content and permissions. An added, lost or changed entry shows up as a difference.
    std::map<fs::path, std::string> entries;
    // By default the iterator lists links to folders but doesn't enter them, so `to-program` and
    // `to-scratch` each appear as one entry.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == skipped) {
            // Has to come before the loop's ++it, which would otherwise step into the skipped
            // folder. Neither that folder nor its content gets an entry.
            it.disable_recursion_pending();
            continue;
        }
        struct stat info {};
        ::lstat(it->path().c_str(), &info);
        // Four octal digits, a space and the closing zero take six of the eight bytes.
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o ", info.st_mode & 07777);
        // Links are asked for first because is_directory() follows them: `to-program` would
        // otherwise be recorded as a folder and its target would go unchecked.
        if (it->is_symlink())
            entries[it->path()] = mode + ("link " + fs::read_symlink(it->path()).string());
        else if (it->is_directory())
            entries[it->path()] = mode + std::string("folder");
        else
            entries[it->path()] = mode + fingerprint(readBytes(it->path()));
    }
    return entries;
}

/// Sets the umask for the test's lifetime.
class Umask {
public:
    // umask() sets the new value and returns the old one, which the destructor puts back. The
    // setting belongs to the whole process, so it also shapes the files that the fixture makes.
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

// Builds one tree per test with the program's and the module's folders, siblings with similar
// names, links into guarded places and a few occupied destinations. The tests compare snapshots of
// this tree before and after publish().
class LantrelMaskPublish : public testing::Test {
protected:
    LantrelMaskPublish() {
        // create_directories also makes the parents, which is how `program`, `module` and `out`
        // come to exist. `folder.nii` is a folder despite its ending, so its name passes and only
        // its kind can refuse it.
        for (const fs::path& folder :
             {scratch, program / "sub", root / "program-copy", module / "deeper", root / "module2", out / "folder.nii"})
            fs::create_directories(folder);
        writeBytes(out / "existing.nii", "old");
        writeBytes(root / "target.nii", "target");
        // The target lies outside `out` but inside `root`, so a write that went through the link
        // would change the snapshot.
        fs::create_symlink(root / "target.nii", out / "link.nii");
        fs::create_directory_symlink(program, root / "to-program");
        fs::create_directory_symlink(scratch, root / "to-scratch");
    }

    /// The outcome of publishing a fresh valid mask to the destination `url` gives for
    /// the mask; nothing when it was published. The mask's folder is checked to be gone
    /// afterwards.
    std::optional<LantrelMaskPublishError> publish(const std::function<std::string(const LantrelMaskFile&)>& url,
                                                   std::string* bytes = nullptr) {
        std::optional<LantrelMaskPublishError> refusal;
        fs::path folder;
        {
            // The inner block ends the object's life before the check below that its folder has
            // gone. This happens whether publishing succeeded or threw.
            const LantrelMaskFile mask(scratch);
            folder = mask.folder();
            const std::string written = writeLantrelMask(mask.path());
            if (bytes) *bytes = written;
            try {
                // The mask is already written when url(mask) runs, and url(mask) finishes before
                // publish() starts. Callers use this moment to add a folder beside the mask or to
                // spoil it.
                mask.publish(url(mask), forbidden);
            } catch (const LantrelMaskPublishError& error) {
                refusal = error;
            }
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder))) << "the mask folder stayed";
        return refusal;
    }

    // Members are built in the order of their declaration, so the umask is set before `root` and
    // the tree are made, and `root` has to precede the paths derived from it. They are destroyed
    // in reverse.
    const Umask umask{027};
    const TestFolder root{currentTestName()};
    const fs::path scratch = root / "scratch", program = root / "program", module = root / "module", out = root / "out";
    // `scratch` and the mask's own folder are left out on purpose: the rows that refuse the mask's
    // folder show that publish() guards it without being told.
    const std::vector<fs::path> forbidden{module, program};
};

TEST_F(LantrelMaskPublish, RefusedDestinationsLeaveEverythingAsItWas) {
    struct Case {
        const char* name;
        std::function<std::string(const LantrelMaskFile&)> url;
        Kind kind;
        int error = 0;
    };
    // `at` turns a path into an address, while `text` passes its string on unchanged, so that a
    // query, a host or %2F arrives exactly as written. Both capture by value because the returned
    // function outlives the argument.
    const auto at = [](fs::path path) { return [path](const LantrelMaskFile&) { return fileURL(path); }; };
    const auto text = [](std::string url) { return [url](const LantrelMaskFile&) { return url; }; };
    const std::string outURL = fileURL(out);
    // A bad address and a guarded folder give invalidFileName, something other than a plain file
    // at the destination gives noPermission, and a failing system call gives io with its errno.
    // Rows without an error number expect a code of 0.
    const std::vector<Case> cases = {
        {"ending in .nii.gz", at(out / "mask.nii.gz"), Kind::invalidFileName},
        {"without an extension", at(out / "mask"), Kind::invalidFileName},
        {"named .nii alone", at(out / ".nii"), Kind::invalidFileName},
        {"a folder address", text(outURL + "/mask.nii/"), Kind::invalidFileName},
        {"the folder's own address", text(outURL + "/"), Kind::invalidFileName},
        {"with a query", text(outURL + "/mask.nii?x=1"), Kind::invalidFileName},
        {"with a fragment", text(outURL + "/mask.nii#x"), Kind::invalidFileName},
        {"on a host", text("file://server" + outURL.substr(7) + "/mask.nii"), Kind::invalidFileName},
        {"on localhost", text("file://localhost" + outURL.substr(7) + "/mask.nii"), Kind::invalidFileName},
        {"over https", text("https://example.org/mask.nii"), Kind::invalidFileName},
        {"a relative path", text("file:mask.nii"), Kind::invalidFileName},
        {"with an escaped slash", text(outURL + "%2Fmask.nii"), Kind::invalidFileName},
        {"in the program's folder", at(program / "mask.nii"), Kind::invalidFileName},
        {"below the program's folder", at(program / "sub" / "mask.nii"), Kind::invalidFileName},
        {"in the program's folder through a link", at(root / "to-program" / "mask.nii"), Kind::invalidFileName},
        {"in the program's folder through dot names", text(outURL + "/../program/sub/./mask.nii"),
         Kind::invalidFileName},
        {"in the module's folder", at(module / "mask.nii"), Kind::invalidFileName},
        {"below the module's folder", at(module / "deeper" / "mask.nii"), Kind::invalidFileName},
        {"in the mask's folder", [](const LantrelMaskFile& m) { return fileURL(m.folder() / "copy.nii"); },
         Kind::invalidFileName},
        {"over the mask itself", [](const LantrelMaskFile& m) { return fileURL(m.folder() / "Lantrel-Mask.nii"); },
         Kind::invalidFileName},
        {"below the mask's folder",
         [](const LantrelMaskFile& m) {
             // The folder is made inside the mask's folder, which the snapshots skip, so it
             // doesn't count as a change.
             fs::create_directory(m.folder() / "sub");
             return fileURL(m.folder() / "sub" / "copy.nii");
         },
         Kind::invalidFileName},
        {"in the mask's folder through a link",
         [this](const LantrelMaskFile& m) { return fileURL(root / "to-scratch" / m.folder().filename() / "copy.nii"); },
         Kind::invalidFileName},
        {"a folder at the destination", at(out / "folder.nii"), Kind::noPermission},
        {"a link at the destination", at(out / "link.nii"), Kind::noPermission},
        {"in a folder that does not exist", at(out / "missing" / "mask.nii"), Kind::io, ENOENT},
        {"below a file", at(out / "existing.nii" / "mask.nii"), Kind::io, ENOTDIR},
    };
    for (const Case& c : cases) {
        const auto before = snapshot(root, scratch);
        const std::optional<LantrelMaskPublishError> refusal = publish(c.url);
        // Has to be an ASSERT: the lines below read through the optional, which must not be empty.
        ASSERT_TRUE(refusal) << c.name << " was published";
        EXPECT_EQ(refusal->kind, c.kind) << c.name;
        EXPECT_EQ(refusal->code, c.error) << c.name;
        // The whole tree is compared, so a temporary file left beside the destination would fail
        // the row too.
        EXPECT_EQ(snapshot(root, scratch), before) << c.name;
    }
}

TEST_F(LantrelMaskPublish, PublishedWithTheUsersPermissionsAndNothingElseChanged) {
    struct Case {
        const char* name;
        fs::path destination;
    };
    // `program-copy` and `module2` begin with the names of guarded folders, so comparing paths as
    // plain text by their beginning would wrongly refuse them. `scratch` holds the mask's folder
    // but isn't inside it, so saving there is allowed.
    const Case cases[] = {
        {"a new file", out / "mask.nii"},
        {"an extension in capitals", out / "MASK.NII"},
        {"an existing file is replaced", out / "existing.nii"},
        {"a name with spaces and Cyrillic letters", out / "Маска пациента.nii"},
        {"a sibling of the program's folder that shares its first letters", root / "program-copy" / "mask.nii"},
        {"a sibling of the module's folder that shares its first letters", root / "module2" / "mask.nii"},
        {"the folder of the mask folders", scratch / "mask.nii"},
    };
    for (const Case& c : cases) {
        // Taken anew for each row, because the files published by earlier rows stay in the tree.
        auto expected = snapshot(root, scratch);
        std::string bytes;
        const std::optional<LantrelMaskPublishError> refusal =
            publish([&](const LantrelMaskFile&) { return fileURL(c.destination); }, &bytes);
        EXPECT_FALSE(refusal) << c.name << ": " << (refusal ? refusal->what() : "");
        EXPECT_EQ(readBytes(c.destination), bytes) << c.name;
        struct stat info {};
        ASSERT_EQ(::lstat(c.destination.c_str(), &info), 0) << c.name;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << c.name;
        // 0666 without the bits of 027 is 0640. The private permissions of the mask's folder must
        // not carry over to the saved file.
        EXPECT_EQ(info.st_mode & 07777, 0640u) << c.name << ": 0666 less the umask 027";
        // Uses the same text form as snapshot(), and either adds the entry or replaces that of an
        // existing file. Everything else has to stay equal.
        expected[c.destination] = "0640 " + fingerprint(bytes);
        // Snapshots leave out `scratch`, so the entry just added for a file in it would never find
        // its match.
        if (c.destination.parent_path() != scratch) {
            EXPECT_EQ(snapshot(root, scratch), expected) << c.name;
        }
    }
}

TEST_F(LantrelMaskPublish, AMaskThatNoLongerPassesIsNotCopied) {
    // The suffix keeps this folder's name apart from that of `root`, which is made from the same
    // test name.
    const TestFolder elsewhere(currentTestName() + "-elsewhere");
    writeLantrelMask(elsewhere / "valid.nii");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"gone", [](const fs::path& p) { fs::remove(p); }},
        {"grown by a byte", [](const fs::path& p) { writeBytes(p, readBytes(p) + '\0'); }},
        {"replaced by a link to a valid mask",
         [&](const fs::path& p) {
             // create_symlink fails if the name is taken, so the mask has to go first.
             fs::remove(p);
             fs::create_symlink(elsewhere / "valid.nii", p);
         }},
    };
    for (const Case& c : cases) {
        const auto before = snapshot(root, scratch);
        const std::optional<LantrelMaskPublishError> refusal = publish([&](const LantrelMaskFile& mask) {
            // The mask is spoiled after it was written and before publish() begins, so a refusal
            // shows that publish() checks the file itself and doesn't rely on an earlier result.
            c.spoil(mask.path());
            // The destination is acceptable and already holds "old", so the snapshot also shows
            // that a refused mask doesn't cost the user the existing file.
            return fileURL(out / "existing.nii");
        });
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_EQ(refusal->kind, Kind::invalidFileName) << c.name;
        EXPECT_EQ(snapshot(root, scratch), before) << c.name;
    }
}

}  // namespace

}  // namespace varnholt
