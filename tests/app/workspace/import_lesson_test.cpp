// The teaching study that ships with the program: recognised only as the shipped archive
// itself, and shown in the comparison grid when it comes with another series.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>

#include "dicom/dicom_document.h"
#include "workspace/dicom_import_job.h"
#include "workspace/import_scenario.h"

namespace varnholt {

namespace fs = std::filesystem;
using namespace varnholt;
using varnholt::test::ImportScenario;
using varnholt::test::writeTestSeries;

namespace {

/// The archive the build placed in the resource bundle beside the test program.
fs::path shippedLesson() {
    // The path is only put together here; SetUp checks that the file exists. Qt needs the
    // application object to exist before it can give this directory.
    return fs::path(QCoreApplication::applicationDirPath().toStdString()) / "Varnholt_VarnholtDesktop.bundle" /
           "SPIDER29-DICOM.zip";
}

bool runPython(const std::string& script, const fs::path& a, const fs::path& b) {
    // The script is placed in double quotes and the paths in single quotes, so a script must
    // contain no double quotes and a path no single quotes. The script reads the paths as
    // sys.argv[1] and sys.argv[2].
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + a.string() + "' '" + b.string() + "'";
    return std::system(command.c_str()) == 0;
}

class ImportLesson : public ImportScenario {
protected:
    // A failed assertion here keeps the test body from running, so a build without the archive is
    // reported with its path and not as a failed import.
    void SetUp() override {
        ImportScenario::SetUp();
        ASSERT_TRUE(fs::is_regular_file(shippedLesson())) << shippedLesson();
    }
};

}  // namespace

TEST_F(ImportLesson, TheShippedArchiveOpensAsTheLessonLimitedToItsFullSlices) {
    workspace.openLesson();
    ASSERT_TRUE(waitForImport());
    ASSERT_FALSE(workspace.error()) << workspace.error()->toStdString();
    EXPECT_TRUE(workspace.demoEdges());
    EXPECT_TRUE(workspace.fullFramesOnly());
    EXPECT_EQ(workspace.sourceLabel(), "SPIDER29-DICOM.zip");
    ASSERT_EQ(workspace.series().size(), 1u);
    EXPECT_EQ(workspace.series()[0].frameCount(), 26);
    EXPECT_EQ(workspace.mode(), DICOMViewMode::original);
    const DICOMPane& pane = *workspace.panes()[0];
    // The pane opens on the middle slice: 26 / 2 = 13.
    EXPECT_EQ(pane.index(), 13);
    // The upper bound is exclusive, so the range {2, 24} allows slices 2 to 23. Requests outside
    // it are moved to the nearest end: 0 becomes 2 and 25 becomes 23.
    EXPECT_EQ(workspace.frameRange(pane), (DICOMFrameRange{2, 24}));
    workspace.setActiveFrame(0);
    EXPECT_EQ(pane.index(), 2);
    workspace.setActiveFrame(25);
    EXPECT_EQ(pane.index(), 23);
}

// One copy has the right bytes under another name, the other has the right name but different
// bytes. Neither may count as the lesson, so name and content must both match.
TEST_F(ImportLesson, OtherArchivesAreOrdinaryStudies) {
    const fs::path renamed = folder / "lesson.zip";
    fs::copy_file(shippedLesson(), renamed);
    fs::create_directory(folder / "altered");
    const fs::path altered = folder / "altered" / "SPIDER29-DICOM.zip";
    fs::copy_file(shippedLesson(), altered);
    // A copy whose bytes differ but which is still a good archive: a comment is added.
    ASSERT_TRUE(runPython("import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'a'); z.comment = b'x'; z.close()",
                          altered, altered));
    // Confirms that the added comment really changed the hash; otherwise the altered case would
    // prove nothing.
    ASSERT_NE(fileSHA256(altered, kTeachingArchiveMaximumSize),
              fileSHA256(shippedLesson(), kTeachingArchiveMaximumSize));

    for (const fs::path& archive : {renamed, altered}) {
        ASSERT_TRUE(openAndWait({archive})) << archive;
        ASSERT_FALSE(workspace.error()) << workspace.error()->toStdString();
        EXPECT_EQ(workspace.series().size(), 1u) << archive;
        EXPECT_FALSE(workspace.demoEdges()) << archive;
        // Without the lesson's limits the range covers all 26 slices, and the opening slice is
        // still the middle one, 13.
        EXPECT_EQ(workspace.frameRange(*workspace.panes()[0]), (DICOMFrameRange{0, 26})) << archive;
        EXPECT_EQ(workspace.panes()[0]->index(), 13) << archive;
    }
}

TEST_F(ImportLesson, TheLessonWithASecondSeriesOpensInTheComparisonGrid) {
    const fs::path study = folder / "lesson-study";
    ASSERT_TRUE(
        runPython("import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])", shippedLesson(), study));
    // Any file will do, since only the study UID is read from it; the loop simply leaves the last
    // one visited.
    fs::path first;
    for (const auto& entry : fs::recursive_directory_iterator(study))
        if (entry.is_regular_file()) first = entry.path();
    const DICOMDocument lesson = DICOMDocument::read(first);
    // The added series takes over the lesson's study UID, so that both belong to one study, and
    // has a series UID of its own, so that they stay two series.
    writeTestSeries(study, {.studyUID = std::string(*lesson.tag("0020000d")),
                            .seriesUID = "1.2.826.0.1.3680043.10.77.2.9",
                            .seriesNumber = 90,
                            .files = 3,
                            .prefix = "localizer"});

    ASSERT_TRUE(openAndWait({study}));
    ASSERT_FALSE(workspace.error()) << workspace.error()->toStdString();
    ASSERT_EQ(workspace.series().size(), 2u);
    EXPECT_EQ(workspace.mode(), DICOMViewMode::compare);
    // Two series give one row with two columns, filled in the order of the series list.
    EXPECT_EQ(workspace.rows(), 1);
    EXPECT_EQ(workspace.columns(), 2);
    ASSERT_EQ(workspace.panes().size(), 2u);
    EXPECT_EQ(shownSeries(0), workspace.series()[0].id);
    EXPECT_EQ(shownSeries(1), workspace.series()[1].id);
    EXPECT_FALSE(workspace.demoEdges()) << "a folder is not the shipped archive";
}

}  // namespace varnholt
