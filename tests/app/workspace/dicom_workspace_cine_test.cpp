// Cine playback on a hand-wound clock: the rate read before every sleep, the ticks that
// wait for loading panes, the lesson's full slices and where cine is not offered.
#include <chrono>
#include <cmath>

#include "workspace/dicom_pixel_cache.h"

#include "workspace_fixture.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt::test {
namespace {

using std::chrono::nanoseconds;

class WorkspaceCine : public WorkspaceTest {
protected:
    /// One tick of the clock, then the frame it asked for is loaded.
    int tickAndLoad() {
        EXPECT_TRUE(clock.tick());
        EXPECT_TRUE(loaded(workspace->pane(0)));
        return workspace->pane(0)->index();
    }
    static TestSeries lessonSeries() { return {.framesPerFile = 26}; }
    /// Two series of four files each.
    static std::vector<TestSeries> twoSeries() {
        return {{.files = 4}, {.seriesUID = "1.2.826.0.1.3680043.10.7", .seriesNumber = 2, .files = 4}};
    }
};

struct RateCase {
    const char* name;
    double fps;
    bool savingPower;
    double expectedRate;
};

const RateCase kRateCases[] = {
    {"ZeroIsOnePerSecond", 0, false, 1},
    {"HalfIsOnePerSecond", 0.5, false, 1},
    {"ThirtyAsAsked", 30, false, 30},
    {"ThirtyIsEightWhileSavingPower", 30, true, 8},
};

class WorkspaceCineRate : public WorkspaceCine, public testing::WithParamInterface<RateCase> {};

TEST_P(WorkspaceCineRate, EverySleepUsesTheCurrentRate) {
    const RateCase& c = GetParam();
    const TestSeries written{.files = 4};
    show({written});
    workspace->setCineFPS(c.fps);
    savingPower = c.savingPower;
    workspace->toggleCine();
    ASSERT_EQ(clock.pending(), 1u);
    EXPECT_EQ(clock.nextWait(), cineWait(c.fps, c.savingPower));
    EXPECT_EQ(clock.nextWait(), nanoseconds(std::llround(1e9 / c.expectedRate)));

    // The rate and the power state are read again before the next sleep.
    workspace->setCineFPS(4);
    savingPower = false;
    tickAndLoad();
    ASSERT_EQ(clock.pending(), 1u);
    EXPECT_EQ(clock.nextWait(), nanoseconds(250'000'000));
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceCineRate, testing::ValuesIn(kRateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceCine, TickWhileThePaneLoadsMovesNothing) {
    const TestSeries written{.files = 6};
    show({written});
    const DICOMPaneRef pane = workspace->pane(0);
    workspace->toggleCine();
    ASSERT_TRUE(clock.tick());  // 3 → 4, whose image is now requested
    EXPECT_EQ(pane->index(), 4);
    ASSERT_TRUE(pane->loading());
    ASSERT_TRUE(clock.tick());  // still loading: skipped
    EXPECT_EQ(pane->index(), 4);
    ASSERT_TRUE(loaded(pane));
    EXPECT_EQ(tickAndLoad(), 5);
    EXPECT_EQ(clock.pending(), 1u);  // the loop goes on
}

TEST_F(WorkspaceCine, LessonWithFullSlicesOnlyPlaysTwoToTwentyThree) {
    show({lessonSeries()});
    workspace->setDemoEdges(true);
    workspace->setActiveFrame(21);
    ASSERT_TRUE(loaded(workspace->pane(0)));
    workspace->toggleCine();
    std::vector<int> played;
    for (int i = 0; i < 4; ++i) played.push_back(tickAndLoad());
    EXPECT_EQ(played, (std::vector<int>{22, 23, 2, 3}));
}

TEST_F(WorkspaceCine, LessonWithAllSlicesWrapsFromTheLastToTheFirst) {
    show({lessonSeries()});
    workspace->setDemoEdges(true);
    workspace->setFullFramesOnly(false);
    workspace->setActiveFrame(24);
    ASSERT_TRUE(loaded(workspace->pane(0)));
    workspace->toggleCine();
    std::vector<int> played;
    for (int i = 0; i < 3; ++i) played.push_back(tickAndLoad());
    EXPECT_EQ(played, (std::vector<int>{25, 0, 1}));
}

TEST_F(WorkspaceCine, IndexOutsideTheRangeJumpsToItsStart) {
    show({lessonSeries()});
    workspace->setActiveFrame(0);  // all slices allowed until the lesson is recognised
    ASSERT_TRUE(loaded(workspace->pane(0)));
    workspace->setDemoEdges(true);
    workspace->toggleCine();
    EXPECT_EQ(tickAndLoad(), 2);
}

TEST_F(WorkspaceCine, ToggleStopsAndALateWakeMovesNothing) {
    const TestSeries written{.files = 4};
    show({written});
    workspace->toggleCine();
    ASSERT_TRUE(workspace->cine());
    workspace->toggleCine();
    EXPECT_FALSE(workspace->cine());
    EXPECT_FALSE(DICOMWorkspaceTestSeam::cineTask(*workspace));
    ASSERT_TRUE(clock.tick());
    EXPECT_EQ(workspace->pane(0)->index(), 2);
    EXPECT_EQ(clock.pending(), 0u);
}

TEST_F(WorkspaceCine, NotOfferedInMprOr3DOnOneFrameOrWithTheFieldShown) {
    const TestSeries single{.seriesUID = "1.2.826.0.1.3680043.10.6", .seriesNumber = 2};
    const TestSeries several{.files = 3};
    const auto series = show({several, single});
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"MPR", [&] { workspace->setMode(DICOMViewMode::mpr); }},
        {"3D", [&] { workspace->setMode(DICOMViewMode::volume); }},
        {"OneFrame", [&] { workspace->selectForPanel(series[1].id, std::nullopt, std::nullopt); }},
        {"FieldShown", [&] { workspace->setShowField(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        workspace->setMode(DICOMViewMode::original);
        workspace->setShowField(false);
        workspace->selectForPanel(series[0].id, std::nullopt, std::nullopt);
        c.arrange();
        workspace->toggleCine();
        EXPECT_FALSE(workspace->cine());
        EXPECT_EQ(clock.pending(), 0u);
    }
}

TEST_F(WorkspaceCine, PaneGivenASeriesWithoutFramesDoesNotHoldPlaybackForEver) {
    std::vector<DICOMSeries> series = writeTestStudy(folder, twoSeries());
    DICOMDocument frameless = series[1].first();
    frameless.tags["00280008"] = "0";  // a document that holds no frame
    series.push_back(DICOMSeries{"frameless", {std::make_shared<const DICOMDocument>(frameless)}});
    DICOMWorkspaceTestSeam::setSeries(*workspace, series);
    workspace->selectForPanel(series[0].id, std::nullopt, std::nullopt);
    workspace->layout(1, 2);
    ASSERT_EQ(workspace->panes().size(), 2u);
    workspace->selectForPanel(series[1].id, 1, std::nullopt);
    const DICOMPaneRef other = workspace->pane(1);
    ASSERT_TRUE(other->loading());
    workspace->selectForPanel("frameless", 1, std::nullopt);  // cancels that load
    EXPECT_FALSE(other->loading());

    workspace->setActivePanel(0);
    ASSERT_TRUE(loaded(workspace->pane(0)));
    const int before = workspace->pane(0)->index();
    workspace->toggleCine();
    ASSERT_TRUE(clock.tick());
    EXPECT_EQ(workspace->pane(0)->index(), before + 1);
}

TEST_F(WorkspaceCine, ComparisonWaitsForTheOtherVisiblePane) {
    const auto series = show(twoSeries());
    workspace->layout(1, 2);
    ASSERT_EQ(workspace->panes().size(), 2u);
    ASSERT_TRUE(loaded(workspace->pane(0)));
    ASSERT_TRUE(loaded(workspace->pane(1)));
    workspace->toggleCine();
    workspace->load(workspace->pane(1));  // the other pane is busy again
    const int before = workspace->pane(0)->index();
    ASSERT_TRUE(clock.tick());
    EXPECT_EQ(workspace->pane(0)->index(), before);
    ASSERT_TRUE(loaded(workspace->pane(1)));
    ASSERT_TRUE(clock.tick());
    EXPECT_EQ(workspace->pane(0)->index(), before + 1);
}

TEST_F(WorkspaceCine, PausePlaybackStopsAndEmptiesTheCaches) {
    const TestSeries written{.files = 3};
    show({written});
    // The cache counts what it holds on its own queue, a moment after the pane has it.
    ASSERT_TRUE(spinUntil([&] { return workspace->cache().bytes() > 0; }));
    workspace->toggleCine();
    workspace->pausePlayback();
    EXPECT_FALSE(workspace->cine());
    ASSERT_TRUE(spinUntil([&] { return workspace->cache().bytes() == 0; }));
    EXPECT_TRUE(workspace->pane(0)->image());  // what is shown stays
}

}  // namespace
}  // namespace varnholt::test
