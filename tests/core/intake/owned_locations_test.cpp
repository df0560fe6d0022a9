// Which of the open study's folders a new study still needs.
#include <gtest/gtest.h>

#include "intake/owned_locations.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"

namespace varnholt {

namespace fs = std::filesystem;
using namespace varnholt;

namespace {

// Checks path containment, then the split of owned folders into those a new source still lies in
// and those to release. The fixture provides a temporary folder, in which the test first creates
// real directories and a symlink to compare.
class OwnedLocationsSplit : public ::testing::Test {
protected:
    TestFolder folder{"owned-locations"};
};

}  // namespace

TEST_F(OwnedLocationsSplit, OwnedFoldersHoldingNewSourcesAreKept) {
    const fs::path extracted = folder / "A1";
    const fs::path download = folder / "A10";
    const fs::path other = folder / "B";
    for (const auto& f : {extracted, download, other}) fs::create_directories(f / "sub");
    // Containment must follow the link: link/sub does not mention A1, yet counts as inside it.
    fs::create_directory_symlink(extracted, folder / "link");

    EXPECT_TRUE(liesWithin(extracted / "sub" / "x.dcm", extracted));
    EXPECT_TRUE(liesWithin(extracted, extracted));
    EXPECT_FALSE(liesWithin(download / "x.dcm", extracted));  // shared name prefix only
    EXPECT_TRUE(liesWithin(folder / "link" / "sub", extracted));
    EXPECT_TRUE(liesWithin(folder / "B" / ".." / "A1" / "sub", extracted));

    // One source below A1 is enough to keep it. /elsewhere touches no owned folder, so the others
    // are released, in their given order.
    const OwnedLocations split = splitOwnedLocations({extracted, download, other}, {extracted / "sub", "/elsewhere"});
    EXPECT_EQ(split.kept, std::vector<fs::path>{extracted});
    EXPECT_EQ(split.released, (std::vector<fs::path>{download, other}));
}

}  // namespace varnholt
