// The hand-over to the 3D field and back: the checks of an opening, the field complete at
// once with a volume already in MPR or 3D, the field task that waits for a running build
// (without stopping it when the field closes) or builds its own, a result dropped when
// the series changed meanwhile, and the ways back to MPR.
#include <atomic>
#include <future>

#include "workspace_fixture.h"

namespace varnholt::test {
namespace {

using namespace std::chrono_literals;

const QString kGroupRefused = QStringLiteral("Выберите один очаг минимум на двух исходных срезах одной серии МРТ.");

/// A gate a background volume build waits at until the test opens it.
struct BuildGate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::atomic<int> builds = 0;

    DICOMWorkspace::VolumeBuilder builder() {
        return [this](const std::vector<DICOMFrame>& frames, std::stop_token stop) {
            ++builds;
            opened.wait();
            return DICOMVolume::build(frames, DICOMVolume::defaultDecode(), stop);
        };
    }
};

class WorkspaceField : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        workspace->setRenderClock(renderClock.clock());
    }
    void TearDown() override {
        if (!gateOpened) gate.open.set_value();
        WorkspaceTest::TearDown();
    }
    void openGate() {
        gateOpened = true;
        gate.open.set_value();
    }
    /// Shows a series of five slices 2 mm apart and enters `mode`, waiting for its volume.
    void enter(DICOMViewMode mode) {
        show({TestSeries{.files = 5}});
        workspace->chooseMode(mode);
        ASSERT_TRUE(spinUntil([&] { return workspace->volume().has_value(); }, 10000));
    }
    bool fieldReady() {
        return spinUntil([&] { return workspace->fieldVolume().has_value() || workspace->fieldError(); }, 10000);
    }

    ManualCineClock renderClock;
    BuildGate gate;
    bool gateOpened = false;
};

TEST_F(WorkspaceField, OpensAtOnceOnTheVolumeOfMPROr3D) {
    enter(DICOMViewMode::mpr);
    workspace->moveCrosshair({1, 2, 4});
    workspace->openField(true, std::nullopt, true, false, false);
    EXPECT_TRUE(workspace->showField());
    ASSERT_TRUE(workspace->fieldVolume().has_value());  // no task: at once
    EXPECT_EQ(workspace->fieldPoint(), (DICOMVector{1, 2, 4}));
    EXPECT_TRUE(workspace->fieldRegistration());
    EXPECT_TRUE(workspace->fieldStudyFirst());

    workspace->closeField();
    EXPECT_FALSE(workspace->showField());
    EXPECT_FALSE(workspace->fieldVolume().has_value());
    EXPECT_TRUE(workspace->fieldRegistration());  // kept

    workspace->chooseMode(DICOMViewMode::volume);
    ASSERT_TRUE(spinUntil([&] { return workspace->volume().has_value(); }, 10000));
    const DICOMVector crosshair = workspace->crosshair();
    workspace->openField(false, std::nullopt, false, false, false);
    ASSERT_TRUE(workspace->fieldVolume().has_value());
    EXPECT_EQ(workspace->fieldPoint(), crosshair);
    EXPECT_FALSE(workspace->fieldStudyFirst());  // the only combination that leaves it off
}

TEST_F(WorkspaceField, In2DTheFieldBuildsAVolumeOfItsOwn) {
    show({TestSeries{.files = 5}});
    workspace->pane(0)->setIndex(1);
    workspace->openField(true, std::nullopt, false, false, false);
    EXPECT_TRUE(workspace->showField());
    EXPECT_FALSE(workspace->fieldVolume().has_value());  // preparing
    ASSERT_TRUE(fieldReady());
    ASSERT_TRUE(workspace->fieldVolume().has_value());
    EXPECT_FALSE(workspace->volume().has_value());  // not installed for MPR
    // The centre of the current frame's plane: 4 x 4 pixels of 1 mm, the second slice.
    EXPECT_EQ(workspace->fieldPoint(), (DICOMVector{1.5, 1.5, 2}));
}

TEST_F(WorkspaceField, WaitsForTheRunningBuildAndClosingDoesNotStopIt) {
    workspace->setVolumeBuilder(gate.builder());
    show({TestSeries{.files = 5}});
    workspace->chooseMode(DICOMViewMode::mpr);
    ASSERT_TRUE(spinUntil([&] { return gate.builds == 1; }, 10000));
    workspace->openField(true, std::nullopt, false, false, false);
    workspace->closeField();
    workspace->openField(true, std::nullopt, false, false, false);
    settle();
    EXPECT_FALSE(workspace->fieldVolume().has_value());
    openGate();
    ASSERT_TRUE(fieldReady());
    EXPECT_TRUE(workspace->fieldVolume().has_value());
    EXPECT_TRUE(workspace->volume().has_value());  // the build went on for MPR
    EXPECT_EQ(gate.builds, 1);                     // and no second volume was built
}

TEST_F(WorkspaceField, AFieldWhoseSeriesChangedWhilePreparingSaysSo) {
    workspace->setVolumeBuilder(gate.builder());
    const std::vector<DICOMSeries> series =
        show({TestSeries{.files = 5}, TestSeries{.seriesUID = "1.2.826.0.1.3680043.10.5", .files = 3}});
    workspace->openField(true, std::nullopt, false, false, false);
    ASSERT_TRUE(spinUntil([&] { return gate.builds == 1; }, 10000));
    workspace->selectForPanel(series[1].id, 0, std::nullopt);
    openGate();
    ASSERT_TRUE(fieldReady());
    EXPECT_FALSE(workspace->fieldVolume().has_value());
    EXPECT_EQ(workspace->fieldError(), QStringLiteral("Серия изменилась во время подготовки. Откройте поле снова."));
    EXPECT_TRUE(workspace->showField());  // the screen shows why, and can be closed
}

TEST_F(WorkspaceField, RefusedOpeningsChangeNothingOrSayWhy) {
    show({TestSeries{.files = 5}});
    // A lesion needs at least two grouped contours of an MR series.
    workspace->openField(false, std::nullopt, false, true, false);
    EXPECT_EQ(workspace->error(), kGroupRefused);
    EXPECT_FALSE(workspace->showField());

    // A finding that is not one of the active series' contours is ignored without a word.
    DICOMWorkspaceTestSeam::setError(*workspace, std::nullopt);
    MRIFinding stranger;
    stranger.seriesID = "elsewhere";
    workspace->openField(false, stranger, false, false, false);
    EXPECT_FALSE(workspace->showField());
    EXPECT_FALSE(workspace->error().has_value());

    // So is an opening while an import runs, and a second one while the field is shown.
    DICOMWorkspaceTestSeam::setBusy(*workspace, true);
    workspace->openField(false, std::nullopt, false, false, false);
    EXPECT_FALSE(workspace->showField());
    DICOMWorkspaceTestSeam::setBusy(*workspace, false);
    workspace->openField(false, std::nullopt, true, false, false);
    ASSERT_TRUE(workspace->showField());
    workspace->openField(false, std::nullopt, false, false, true);
    EXPECT_TRUE(workspace->fieldRegistration());
    EXPECT_FALSE(workspace->fieldReviewRequested());
}

TEST_F(WorkspaceField, BackToMPRInstallsTheFieldsVolumeAndFocusesTheItem) {
    show({TestSeries{.files = 5}});
    workspace->openField(true, std::nullopt, false, false, false);
    ASSERT_TRUE(fieldReady());
    ASSERT_TRUE(workspace->fieldVolume().has_value());
    workspace->setProjection(DICOMProjection::mip);
    workspace->setShowOverlays(false);

    MRIFinding finding;
    finding.id = UUID::random();
    finding.points = {{0, 0, 4}, {2, 0, 4}, {0, 2, 4}};
    finding.triangles = {0, 1, 2};
    const MRIReviewItem item(finding, 1);
    workspace->fieldToMPR({1, 1, 4}, item);
    EXPECT_FALSE(workspace->showField());
    EXPECT_EQ(workspace->mode(), DICOMViewMode::mpr);
    ASSERT_TRUE(workspace->volume().has_value());  // the field's volume, not rebuilt
    EXPECT_EQ(workspace->crosshair(), (DICOMVector{1, 1, 4}));
    ASSERT_TRUE(workspace->reviewFocus().has_value());
    EXPECT_EQ(workspace->reviewFocus()->id, item.id());
    EXPECT_EQ(workspace->reviewFocus()->target, (DICOMVector{1, 1, 4}));
    EXPECT_EQ(workspace->projection(), DICOMProjection::slice);
    EXPECT_TRUE(workspace->showOverlays());
}

TEST_F(WorkspaceField, BackToMPROutsideTheLessonsFullSlicesShowsEverySlice) {
    show({TestSeries{.files = 5}});
    workspace->setDemoEdges(true);
    workspace->setFullFramesOnly(true);
    workspace->openField(true, std::nullopt, false, false, false);
    ASSERT_TRUE(fieldReady());
    // Slices are 2 mm apart from z = 0: slice 23 lies at z = 46, slice 24.5 at z = 49.
    workspace->fieldToMPR({1, 1, 46}, std::nullopt);
    EXPECT_TRUE(workspace->fullFramesOnly());
    EXPECT_FALSE(workspace->reviewFocus().has_value());

    workspace->chooseMode(DICOMViewMode::original);
    workspace->openField(true, std::nullopt, false, false, false);
    ASSERT_TRUE(fieldReady());
    workspace->fieldToMPR({1, 1, 49}, std::nullopt);
    EXPECT_FALSE(workspace->fullFramesOnly());
}

TEST_F(WorkspaceField, BeginningAReviewContourEndsOnASingleMPRSliceWithTheContourTool) {
    enter(DICOMViewMode::volume);
    workspace->openField(true, std::nullopt, false, false, true);
    workspace->beginReviewContour();
    EXPECT_FALSE(workspace->showField());
    EXPECT_EQ(workspace->mode(), DICOMViewMode::mpr);
    EXPECT_EQ(workspace->projection(), DICOMProjection::slice);
    EXPECT_TRUE(workspace->mouseButtons(DICOMMouseTool::finding).contains(0));
}

}  // namespace
}  // namespace varnholt::test
