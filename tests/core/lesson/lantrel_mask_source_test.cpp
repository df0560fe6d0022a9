// Which downloads may bring a mask at all: the blob address of the engine, the MRI page
// beside the shell that started it (by name and after resolving links) and the shell.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lesson/lantrel_mask_file.h"
#include "support/file_bytes.h"
#include "support/file_url.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

// The plain form, in lower case with hyphens. Rows below wrap it, add to it or spell the same UUID
// differently.
constexpr char kID[] = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";

// The three addresses stand in the order in which permits() takes them.
struct Case {
    const char* name;
    std::string blob, source, shell;
    bool permitted;
};

/// A module folder with a space and Cyrillic letters in its name (so that its URLs carry
/// escapes), a folder elsewhere with pages of the same names, a module whose MRI page is
/// a link to that other folder's, a link to the module folder and a module without an MRI
/// page.
class LantrelMaskSource : public testing::Test {
protected:
    LantrelMaskSource() {
        for (const fs::path& folder : {module, other, lured, bare}) fs::create_directory(folder);
        // `course-rounds.html` really exists, so the rows that use it as shell or source are
        // refused for its name and not because the file is missing.
        for (const char* page :
             {"lantrel-doctor.html", "lantrel-research.html", "mri-atlas.html", "course-rounds.html"})
            writeBytes(module / page, "<html></html>");
        // This folder has both pages under permitted names, so mixing it with `module` is refused
        // only because the two pages don't lie together.
        writeBytes(other / "mri-atlas.html", "<html></html>");
        writeBytes(other / "lantrel-doctor.html", "<html></html>");
        writeBytes(lured / "lantrel-doctor.html", "<html></html>");
        // By name the MRI page lies beside its shell, but resolving the link leads to `other`.
        // Only a check that resolves links notices it.
        fs::create_symlink(other / "mri-atlas.html", lured / "mri-atlas.html");
        writeBytes(bare / "lantrel-doctor.html", "<html></html>");
        fs::create_directory_symlink(module, root / "linked");
    }

    // `root` comes first because the paths are built from it and the addresses from the paths. All
    // of them are composed before the constructor's body creates the folders and pages.
    const TestFolder root{currentTestName()};
    const fs::path module = root / "Учебный модуль", other = root / "other", lured = root / "lured",
                   bare = root / "bare";
    const std::string atlas = fileURL(module / "mri-atlas.html"), doctor = fileURL(module / "lantrel-doctor.html"),
                      blob = std::string("blob:null/") + kID;
};

TEST_F(LantrelMaskSource, OnlyTheMRIPageBesideAShellThroughABlobOfItsOwn) {
    // Serves the rows that append their own text, such as dot names, a closing slash or %2F, which
    // have to reach permits() as written.
    const std::string moduleURL = fileURL(module);
    // Two rules work together. The pages must share a folder by name, so a source through `linked`
    // with a direct shell is refused although both resolve to the same module. They must also
    // share it after resolving links, which refuses `lured`. With both through `linked`, both
    // rules hold. In the row with dot names `missing` doesn't exist, so the dots have to be
    // removed from the text before the file system is asked.
    const std::vector<Case> cases = {
        {"the doctor shell", blob, atlas, doctor, true},
        {"the research shell", blob, atlas, fileURL(module / "lantrel-research.html"), true},
        {"blob:file:/// and a UUID", std::string("blob:file:///") + kID, atlas, doctor, true},
        {"a UUID in upper case", "blob:null/0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9", atlas, doctor, true},
        {"blob with a query", blob + "?x=1", atlas, doctor, false},
        {"blob with an empty query", blob + "?", atlas, doctor, false},
        {"blob with a fragment", blob + "#x", atlas, doctor, false},
        {"blob:file:/// with a fragment", std::string("blob:file:///") + kID + "#", atlas, doctor, false},
        {"another blob origin", std::string("blob:https://example.org/") + kID, atlas, doctor, false},
        {"blob:file:// without the third slash", std::string("blob:file://") + kID, atlas, doctor, false},
        {"a rest that is no UUID", "blob:null/not-a-uuid", atlas, doctor, false},
        {"a UUID without hyphens", "blob:null/0f1e2d3c4b5a49788695a4b3c2d1e0f9", atlas, doctor, false},
        {"a UUID in braces", std::string("blob:null/{") + kID + "}", atlas, doctor, false},
        {"a UUID and more", blob + "/", atlas, doctor, false},
        {"a scheme in capitals", std::string("BLOB:null/") + kID, atlas, doctor, false},
        {"a data URL", "data:application/octet-stream;base64,AAAA", atlas, doctor, false},
        {"another shell name", blob, atlas, fileURL(module / "course-rounds.html"), false},
        {"the shell as a folder", blob, atlas, moduleURL + "/lantrel-doctor.html/", false},
        {"another page beside the shell", blob, fileURL(module / "course-rounds.html"), doctor, false},
        {"the MRI page of another folder", blob, fileURL(other / "mri-atlas.html"), doctor, false},
        {"the MRI page beside another shell", blob, atlas, fileURL(other / "lantrel-doctor.html"), false},
        {"an MRI page that links elsewhere", blob, fileURL(lured / "mri-atlas.html"),
         fileURL(lured / "lantrel-doctor.html"), false},
        {"a shell without its MRI page", blob, fileURL(bare / "mri-atlas.html"), fileURL(bare / "lantrel-doctor.html"),
         false},
        {"both through a link to the module", blob, fileURL(root / "linked" / "mri-atlas.html"),
         fileURL(root / "linked" / "lantrel-doctor.html"), true},
        {"the source through the link, the shell not", blob, fileURL(root / "linked" / "mri-atlas.html"), doctor,
         false},
        {"a source with dot names", blob, moduleURL + "/./missing/../mri-atlas.html", doctor, true},
        {"the source as a folder", blob, atlas + "/", doctor, false},
        {"a source with an escaped slash", blob, moduleURL + "%2Fmri-atlas.html", doctor, false},
        {"a source on a host", blob, "file://server" + atlas.substr(7), doctor, false},
        {"a source on localhost", blob, "file://localhost" + atlas.substr(7), doctor, false},
        {"a shell on a host", blob, atlas, "file://server" + doctor.substr(7), false},
        {"a source with a user", blob, "file://doctor@" + atlas.substr(7), doctor, false},
        {"a source over https", blob, "https://example.org" + atlas.substr(7), doctor, false},
        {"a shell over https", blob, atlas, "https://example.org" + doctor.substr(7), false},
        {"a relative source", blob, "mri-atlas.html", doctor, false},
    };
    // permits() is called without an object, so the decision about a download comes before any
    // mask folder exists. EXPECT lets the remaining rows run after a failure, and the message
    // prints all three addresses because the row's name alone doesn't show the escapes.
    for (const Case& c : cases)
        EXPECT_EQ(LantrelMaskFile::permits(c.blob, c.source, c.shell), c.permitted)
            << c.name << ": " << c.blob << " from " << c.source << " in " << c.shell;
}

}  // namespace

}  // namespace varnholt
