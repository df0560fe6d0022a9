// A folder copied from a patient's CD: the series as loose files and, beside them, the
// same files under the CD's DICOMDIR. Each image counts once, so the series has its own
// number of slices, MPR builds its volume, and the series thumbnail shows a middle slice.
#include <gtest/gtest.h>

#include "panels/dicom_thumbnails.h"
#include "support/lumbar_like_series.h"
#include "workspace/import_scenario.h"

namespace varnholt {

namespace fs = std::filesystem;
using varnholt::test::ImportScenario;
using varnholt::test::spinUntil;

namespace {

using ImportCopiedMedium = ImportScenario;

TEST_F(ImportCopiedMedium, ImagesOnTheCopiedCDAndBesideItCountOnce) {
    const LumbarLikeSeries lumbar;
    const fs::path study = folder / "lumbar";
    fs::create_directories(study);
    const std::vector<fs::path> loose = writeLumbarLikeSeries(study, lumbar);
    ASSERT_TRUE(writeCopiedMedium(loose, study / "CD"));
    ASSERT_TRUE(openAndWait({study}));

    EXPECT_FALSE(workspace.error());
    // Every file was read and is counted; the series holds each image once.
    EXPECT_EQ(workspace.status().toStdString(), "Исследований: 1 · серий: 1 · файлов DICOM: 134");
    ASSERT_EQ(workspace.series().size(), 1u);
    const DICOMSeries& series = workspace.series()[0];
    EXPECT_EQ(series.frameCount(), 67);
    EXPECT_EQ(series.frames().size(), 67u);
    // The copies on the CD come first by path, and they are the ones kept.
    EXPECT_EQ(series.first().path, study / "CD" / "DICOM" / "IM01");

    // The thumbnail's document is the middle one of the series: slice 34 of 67, which
    // shows the spine; the outer slices are black.
    EXPECT_EQ(seriesThumbnailFrame(series).document->tag("00080018"), lumbarLikeInstanceUID(lumbar, 33));

    workspace.chooseMode(DICOMViewMode::mpr);
    ASSERT_TRUE(
        spinUntil([&] { return workspace.volume().has_value() || workspace.volumeError().has_value(); }, 20000));
    EXPECT_EQ(workspace.volumeError().value_or(QString()).toStdString(), "");
    ASSERT_TRUE(workspace.volume());
    EXPECT_EQ(workspace.volume()->dimensions, (std::array<int, 3>{kLumbarLikeSide, kLumbarLikeSide, 67}));
}

}  // namespace

}  // namespace varnholt
