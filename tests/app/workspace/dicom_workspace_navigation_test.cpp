// Frame navigation: the active frame clamped to the allowed frames, steps in each mode,
// and steps through the series list.
#include "workspace_fixture.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt::test {
namespace {

using WorkspaceNavigation = WorkspaceTest;

// Each test drives the workspace through setActiveFrame, stepActive or stepSeries and reads the
// outcome back from pane 0. The requests run past both ends of the list on purpose, so what is
// checked is mostly where they stop. The table rows go through one parameterised test that also
// compares a pixel sample, which catches a right index over a wrong picture.
struct FrameCase {
    const char* name;
    bool lesson;  // the 26-frame lesson with only its full slices allowed
    int asked;
    int shown;
};

// With 26 frames the indices run from 0 to 25, and the lesson rows narrow them to 2 to 23. So 1000
// ends at 25 or 23, -5 at 0 or 2, and the edge frame 1 moves up to 2.
const FrameCase kFrameCases[] = {
    {"FarBeyondTheEnd", false, 1000, 25},   {"BeforeTheStart", false, -5, 0},      {"Inside", false, 7, 7},
    {"LessonBeyondTheEnd", true, 1000, 23}, {"LessonBeforeTheStart", true, -5, 2}, {"LessonEdgeFrame", true, 1, 2},
};

class WorkspaceActiveFrame : public WorkspaceTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(WorkspaceActiveFrame, ClampsToTheAllowedFrames) {
    const FrameCase& c = GetParam();
    const TestSeries written{.framesPerFile = 26};
    show({written});
    workspace->setDemoEdges(c.lesson);
    workspace->setActiveFrame(c.asked);
    const DICOMPaneRef pane = workspace->pane(0);
    EXPECT_EQ(pane->index(), c.shown);
    // The sample below belongs to the asked frame only once that frame has been loaded, so a
    // failed wait ends the test here.
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(shownSample(*pane), firstSample(written, c.shown));
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceActiveFrame, testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceNavigation, SameFrameOrNoFramesStartsNoLoad) {
    const DICOMPaneRef pane = workspace->pane(0);
    workspace->setActiveFrame(3);  // empty pane
    EXPECT_FALSE(pane->loading());
    const TestSeries written{.files = 3};
    show({written});
    // Three files open at the middle index 1, so asking for 1 changes nothing. The handle is taken
    // beforehand to show that the earlier request was not cancelled either.
    const platform::TaskHandle request = pane->request();
    workspace->setActiveFrame(1);
    EXPECT_FALSE(pane->loading());
    EXPECT_FALSE(request.cancelled());
}

TEST_F(WorkspaceNavigation, StepActiveMovesFramesIn2DOnly) {
    const TestSeries written{.files = 5};
    show({written});
    const DICOMPaneRef pane = workspace->pane(0);
    workspace->stepActive(1);
    // Five files open at index 2, so one step gives 3; the ten steps back stop at 0.
    EXPECT_EQ(pane->index(), 3);
    workspace->stepActive(-10);
    EXPECT_EQ(pane->index(), 0);
    workspace->setMode(DICOMViewMode::volume);
    workspace->stepActive(1);
    EXPECT_EQ(pane->index(), 0);
    workspace->setMode(DICOMViewMode::mpr);  // no volume: nothing moves
    const DICOMVector crosshair = workspace->crosshair();
    workspace->stepActive(1);
    EXPECT_EQ(pane->index(), 0);
    EXPECT_EQ(workspace->crosshair(), crosshair);
}

TEST_F(WorkspaceNavigation, StepSeriesClampsToTheListAndReturnsToTheMiddleSlice) {
    std::vector<TestSeries> study(3);
    for (int i = 0; i < 3; ++i) {
        study[i].files = 5;
        study[i].seriesNumber = i + 1;
        study[i].seriesUID = "1.2.826.0.1.3680043.10.4." + std::to_string(i + 1);
    }
    const auto series = show(study);
    const DICOMPaneRef pane = workspace->pane(0);
    workspace->stepSeries(1);
    // From position 0 one step gives 1, five more stop at 2, the last, and seven back stop at 0.
    EXPECT_EQ(pane->seriesID(), series[1].id);
    workspace->stepSeries(5);
    EXPECT_EQ(pane->seriesID(), series[2].id);
    workspace->setActiveFrame(0);
    workspace->stepSeries(1);  // beyond the last: same series, back to its middle slice
    EXPECT_EQ(pane->seriesID(), series[2].id);
    EXPECT_EQ(pane->index(), 2);
    workspace->stepSeries(-7);
    EXPECT_EQ(pane->seriesID(), series[0].id);
}

TEST_F(WorkspaceNavigation, StepSeriesWithoutAListedSeriesDoesNothing) {
    const TestSeries written{.files = 3};
    const auto series = writeTestStudy(folder, {written});
    // The seam fills the series list without showing anything, which leaves the step no current
    // series to start from.
    DICOMWorkspaceTestSeam::setSeries(*workspace, series);
    workspace->stepSeries(1);  // the pane shows nothing yet
    EXPECT_FALSE(workspace->pane(0)->seriesID());
}

}  // namespace
}  // namespace varnholt::test
