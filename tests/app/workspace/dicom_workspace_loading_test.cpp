// Pane image loading: the latest request wins, the first image sets the window, and a
// failed decode empties the pane, reports and stops cine.
#include <QSignalSpy>

#include "workspace_fixture.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt::test {
namespace {

using WorkspaceLoading = WorkspaceTest;

TEST_F(WorkspaceLoading, PagingQuicklyStoresOnlyTheLastFrame) {
    const TestSeries written{.files = 12};
    show({written});
    const DICOMPaneRef pane = workspace->pane(0);
    ASSERT_EQ(pane->index(), 6);
    // Created after show() has loaded the opening image, so only images from the paging below are
    // counted.
    QSignalSpy images(pane.get(), &DICOMPane::imageChanged);
    for (int frame = 0; frame < 10; ++frame) workspace->setActiveFrame(frame);
    ASSERT_TRUE(loaded(pane));
    // Gives late answers to the nine overtaken requests time to arrive; without it a wrongly
    // stored image could go unnoticed.
    settle();
    EXPECT_EQ(images.count(), 1);
    EXPECT_EQ(pane->index(), 9);
    EXPECT_EQ(shownSample(*pane), firstSample(written, 9));
}

TEST_F(WorkspaceLoading, AnswerForAFrameThePaneNoLongerShowsIsDropped) {
    const TestSeries written{.files = 3};
    show({written});
    const DICOMPaneRef pane = workspace->pane(0);
    workspace->load(pane);  // frame 1 again …
    pane->setIndex(2);      // … while the pane moves on without a request of its own
    // Nothing signals a dropped answer, so there is no condition to wait for, only a fixed time.
    settle(200);
    EXPECT_EQ(shownSample(*pane), firstSample(written, 1));
    EXPECT_TRUE(pane->loading());  // the loading flag belongs to the request that moves the pane
}

TEST_F(WorkspaceLoading, SeriesReplacedMidRequestLeavesNoTraceOfTheOldOne) {
    const TestSeries first{.window = {{"40", "400"}}};
    const TestSeries second{.seriesUID = "1.2.826.0.1.3680043.10.5", .seriesNumber = 2, .firstValue = 1000};
    const auto series = writeTestStudy(folder, {first, second});
    // The series are installed without being shown, so no image or window reaches the pane before
    // the spy is in place.
    DICOMWorkspaceTestSeam::setSeries(*workspace, series);
    const DICOMPaneRef pane = workspace->pane(0);
    QSignalSpy windows(pane.get(), &DICOMPane::windowChanged);
    workspace->selectForPanel(series[0].id, std::nullopt, std::nullopt);
    // Follows at once, while the first request is still open. The two series differ in what they
    // would leave behind: the first has a window of 40/400 in its files, the second has none and
    // sample values from 1000.
    workspace->selectForPanel(series[1].id, std::nullopt, std::nullopt);
    ASSERT_TRUE(loaded(pane));
    settle();
    ASSERT_TRUE(pane->image());
    EXPECT_EQ(shownSample(*pane), firstSample(second, 0));
    EXPECT_EQ(pane->window(), pane->image()->autoWindow());
    EXPECT_EQ(windows.count(), 1);  // the first series' window never reached the pane
}

TEST_F(WorkspaceLoading, FirstImageSetsTheWindowAndPagingKeepsTheUsersWindow) {
    const TestSeries withWindow{.files = 3, .window = {{"40", "400"}}};
    const TestSeries without{.seriesUID = "1.2.826.0.1.3680043.10.5", .seriesNumber = 2, .files = 3};
    const auto series = show({withWindow, without});
    const DICOMPaneRef pane = workspace->pane(0);
    EXPECT_EQ(pane->window(), (DICOMWindow{40, 400}));

    const DICOMWindow chosen{77, 33};
    // Stands for a window set by the user, and differs from the 40/400 in the files. Paging within
    // the series must keep it, while a change of series replaces it.
    pane->setWindow(chosen);
    workspace->setActiveFrame(2);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(shownSample(*pane), firstSample(withWindow, 2));
    EXPECT_EQ(pane->window(), chosen);

    workspace->selectForPanel(series[1].id, std::nullopt, std::nullopt);
    ASSERT_TRUE(loaded(pane));
    ASSERT_TRUE(pane->image());
    EXPECT_EQ(pane->window(), pane->image()->autoWindow());
}

TEST_F(WorkspaceLoading, FileReplacedOnDiskEmptiesThePaneReportsAndStopsCine) {
    const TestSeries written{.files = 3, .window = {{"40", "400"}}};
    show({written});
    const DICOMPaneRef pane = workspace->pane(0);
    pane->setWindow({77, 33});

    DicomTestDataSet replaced = testSeriesFile(written, 2);
    // Tag (0008,0018) is the SOP Instance UID. The file remains valid DICOM at the same path but
    // now holds another instance than the one read when the study was opened.
    replaced.set(0x0008, 0x0018, "UI", "1.2.826.0.1.3680043.10.99");
    writeDicomFile(testSeriesPath(folder, written, 2), replaced);

    workspace->toggleCine();
    ASSERT_TRUE(workspace->cine());
    // Cine starts from the middle slice 1, so a single tick reaches the replaced file.
    ASSERT_TRUE(clock.tick());  // frame 2: the file no longer holds the instance read before
    ASSERT_TRUE(spinUntil([&] { return workspace->error().has_value(); }));
    EXPECT_EQ(*workspace->error(), QStringLiteral("Носитель изменился. Откройте исследование снова."));
    EXPECT_FALSE(pane->image());
    EXPECT_FALSE(pane->loading());
    EXPECT_FALSE(workspace->cine());

    // The next frame that decodes takes its window from the file again.
    workspace->setActiveFrame(0);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(shownSample(*pane), firstSample(written, 0));
    // The failed decode emptied the pane, so this counts as a first image: the file's 40/400
    // replaces the 77/33 set before.
    EXPECT_EQ(pane->window(), (DICOMWindow{40, 400}));
}

TEST_F(WorkspaceLoading, PaneWithoutAFrameStartsNothing) {
    const DICOMPaneRef pane = workspace->pane(0);
    // The pane has no series, so load() must return before it sets the loading flag or creates a
    // request; nothing would ever clear them.
    workspace->load(pane);
    EXPECT_FALSE(pane->loading());
    EXPECT_FALSE(pane->request());
}

struct CoverageCase {
    const char* name;
    double slice;  // slice coordinate of the point
    bool fullFramesOnly;
    double expectedSlice;
};

// The full slices are 2 to 23. A point at 0.5 moves up to 2 and one at 23.7 down to 23, the last
// full slice.
const CoverageCase kCoverageCases[] = {
    {"BelowTheFullSlices", 0.5, true, 2},
    {"AboveTheFullSlices", 23.7, true, 23},
    {"InsideUnchanged", 10, true, 10},
    {"AllSlicesAllowed", 0.5, false, 0.5},
};

class WorkspaceCoverage : public testing::TestWithParam<CoverageCase> {};

TEST_P(WorkspaceCoverage, MovesAlongTheSliceAxisOnly) {
    const CoverageCase& c = GetParam();
    DICOMWorkspace workspace;
    DICOMVolume volume;
    volume.origin = {10, 20, 30};
    // `zStep` and `inverseZ` must match, as one turns a slice into millimetres and the other back.
    // For slice 23.7 the point is at z = 30 + 47.4 = 77.4; (77.4 - 30) x 0.5 gives 23.7 again,
    // limited to 23, which is z = 76.
    volume.zStep = {0, 0, 2};
    volume.inverseZ = {0, 0, 0.5};
    workspace.setVolume(volume);
    workspace.setDemoEdges(true);
    workspace.setFullFramesOnly(c.fullFramesOnly);
    // x and y are off the origin by 1 and 2, so a move that snapped to the origin's axis would be
    // noticed.
    const DICOMVector point{11, 22, 30 + 2 * c.slice};
    const DICOMVector moved = workspace.withinCoverage(point);
    EXPECT_DOUBLE_EQ(moved.x, 11);
    EXPECT_DOUBLE_EQ(moved.y, 22);
    EXPECT_DOUBLE_EQ(moved.z, 30 + 2 * c.expectedSlice);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceCoverage, testing::ValuesIn(kCoverageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkspaceCoverageOutsideTheLesson, PointUnchangedWithoutVolumeOrLesson) {
    DICOMWorkspace workspace;
    // With the volume set below this is slice 0.5, outside the full slices, so the point is one
    // that the lesson's limit would concern.
    const DICOMVector point{1, 2, 0.5};
    workspace.setDemoEdges(true);
    EXPECT_EQ(workspace.withinCoverage(point), point);  // no volume
    DICOMVolume volume;
    volume.zStep = {0, 0, 1};
    volume.inverseZ = {0, 0, 1};
    workspace.setVolume(volume);
    workspace.setDemoEdges(false);
    EXPECT_EQ(workspace.withinCoverage(point), point);  // not the lesson
}

}  // namespace
}  // namespace varnholt::test
