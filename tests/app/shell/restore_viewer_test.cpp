// The case store's view of the DICOM viewer and the window, on the root model: whether the
// patients section is shown, the viewer's import, and handing a restored folder over.

#include <gtest/gtest.h>

#include "lab_fixture.h"
#include "spin_until.h"
#include "workspace/dicom_scratch.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {
namespace {

TEST(LabRestoreViewer, FollowsTheSectionAndOpensTheRestoredFolderInTheImagingSection) {
    test::LabFolder folder;
    const auto lab = folder.start();
    const RestoreViewer viewer = lab->restoreViewer();
    EXPECT_EQ(viewer.scratchFolder, DICOMScratch::shared().folder());

    lab->setSection(LabSection::patients);
    EXPECT_TRUE(viewer.showsPatients());
    lab->setSection(LabSection::review);
    EXPECT_FALSE(viewer.showsPatients());
    EXPECT_EQ(viewer.busy(), lab->dicom().busy());

    lab->setSection(LabSection::patients);
    lab->setImagingFormat(QStringLiteral("nifti"));
    const std::filesystem::path restored = DICOMScratch::shared().folder() / "restored-for-test";
    std::filesystem::create_directories(restored);
    bool opened = false;
    viewer.openRestored(restored, std::nullopt, [&] { opened = true; });
    EXPECT_EQ(lab->section(), LabSection::imaging);
    EXPECT_EQ(lab->imagingFormat(), QStringLiteral("dicom"));
    // The empty folder's import ends (as a failure) and tells the store so.
    EXPECT_TRUE(test::spinUntil([&] { return opened; }));
}

}  // namespace
}  // namespace varnholt
