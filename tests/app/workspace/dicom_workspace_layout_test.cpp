// Panes and layout: the grid change with its candidate series, closing a pane, maximising,
// which pane a panel index names, the first pane's series, the mode switch around the grid
// and the lesson's frame range.
#include <gtest/gtest.h>

#include "test_series.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt {
namespace {

using Mode = DICOMViewMode;
using test::memorySeries;

/// A loaded study of two series A (20 frames) and B (6 frames) and, from another study,
/// C (4 frames); the first pane shows A at its middle slice.
class WorkspaceLayout : public ::testing::Test {
protected:
    // The pane is prepared directly, so no image is loaded. Without a given frame it opens on the
    // middle one, 20 / 2 = 10, an index the grid tests below rely on.
    void SetUp() override {
        DICOMWorkspaceTestSeam::setSeries(w,
                                          {memorySeries("A", 20), memorySeries("B", 6), memorySeries("C", 4, "9.9.9")});
        w.panes()[0]->prepare(w.series()[0], std::nullopt, nullptr);
    }
    // An empty pane gives nullopt, so one comparison covers both the order of the series and the
    // empty cells.
    std::vector<std::optional<std::string>> shown() const {
        std::vector<std::optional<std::string>> ids;
        for (const auto& pane : w.panes()) ids.push_back(pane->seriesID());
        return ids;
    }
    DICOMWorkspace w;
};

TEST_F(WorkspaceLayout, RefusedGridsChangeNothing) {
    // Only the first pair names its type; the braces of the others convert to it. Five or zero in
    // either direction is refused, and the state is checked after each attempt so that no refusal
    // leaves a trace.
    for (const auto& [rows, columns] : {std::pair{5, 1}, {0, 2}, {2, 0}, {1, 5}}) {
        w.layout(rows, columns);
        EXPECT_EQ(w.mode(), Mode::original);
        EXPECT_EQ(w.panes().size(), 1u);
        EXPECT_EQ(w.rows(), 1);
        EXPECT_EQ(w.columns(), 1);
    }
    DICOMWorkspace empty;
    // The size itself is valid here; the grid is refused because no study is loaded.
    empty.layout(2, 2);
    EXPECT_EQ(empty.mode(), Mode::original);
    EXPECT_EQ(empty.panes().size(), 1u);
}

TEST_F(WorkspaceLayout, GridFromTwoDimensionsFillsCellsWithTheStudysSeries) {
    // The cells repeat the series of the first pane's study in turn: A, B, A, B. C is loaded as
    // well but belongs to another study and is left out. A repeated series asks for the first
    // pane's frame 10, which for B's 6 frames becomes the last index, 5.
    w.layout(2, 2);
    EXPECT_EQ(w.mode(), Mode::compare);
    EXPECT_EQ(w.rows(), 2);
    EXPECT_EQ(w.columns(), 2);
    ASSERT_EQ(w.panes().size(), 4u);
    using Ids = std::vector<std::optional<std::string>>;
    EXPECT_EQ(shown(), (Ids{"A", "B", "A", "B"}));
    EXPECT_EQ(w.panes()[1]->index(), 3);   // B's middle slice
    EXPECT_EQ(w.panes()[2]->index(), 10);  // the first pane's frame again
    EXPECT_EQ(w.panes()[3]->index(), 5);   // clamped to B's frames
    EXPECT_EQ(w.panes()[2]->frames(), w.panes()[0]->frames());
    EXPECT_EQ(w.panes()[3]->frames(), w.panes()[1]->frames());
    EXPECT_EQ(w.panelCount(), 4);
}

TEST_F(WorkspaceLayout, EmptyFirstPaneLeavesNewCellsEmpty) {
    // Series are loaded, but the first pane shows none, so there is no study from which to fill
    // the new cells.
    w.setPanes({std::make_shared<DICOMPane>()});
    w.layout(1, 3);
    ASSERT_EQ(w.panes().size(), 3u);
    for (const auto& pane : w.panes()) EXPECT_FALSE(pane->seriesID());
}

// The active pane changes places with the first before the list is cut: a, b, c, d with d active
// becomes d, b, c, a, and two cells keep d and b. Moving d to the front instead would have kept d
// and a.
TEST_F(WorkspaceLayout, ShrinkingMovesTheActivePaneFirstAndDropsTheRest) {
    w.layout(2, 2);
    const auto a = w.panes()[0], b = w.panes()[1], c = w.panes()[2], d = w.panes()[3];
    // This handle shares its state with the one given to the pane, so the cancellation can still
    // be seen after pane c has been dropped.
    const auto running = platform::TaskHandle::make();
    c->setRequest(running);
    w.setActivePanel(3);
    w.layout(1, 2);
    EXPECT_EQ(w.panes(), (std::vector<DICOMPaneRef>{d, b}));
    EXPECT_EQ(w.activePanel(), 0);
    EXPECT_TRUE(running.cancelled());
}

TEST_F(WorkspaceLayout, OneByOneReturnsToTwoDimensionsWithTheActivePaneFirst) {
    w.layout(2, 2);
    const auto third = w.panes()[2];
    w.setActivePanel(2);
    // One by one is no grid but the way back to 2D. The row and column counts keep the size of the
    // last grid, 2 x 2.
    w.layout(1, 1);
    EXPECT_EQ(w.mode(), Mode::original);
    EXPECT_EQ(w.panes()[0], third);
    EXPECT_EQ(w.activePanel(), 0);
    EXPECT_EQ(w.rows(), 2);
    EXPECT_EQ(w.columns(), 2);
}

TEST_F(WorkspaceLayout, ClosingOneOfTwoPanesLeavesTheOtherAloneInTwoDimensions) {
    for (const int closed : {0, 1}) {
        SCOPED_TRACE(closed);
        // Closing a pane changes the whole layout, so each side is tried on a new workspace with
        // the same series.
        DICOMWorkspace fresh;
        DICOMWorkspaceTestSeam::setSeries(fresh, w.series());
        fresh.panes()[0]->prepare(fresh.series()[0], std::nullopt, nullptr);
        fresh.layout(1, 2);
        const auto other = fresh.panes()[closed == 0 ? 1 : 0];
        fresh.closePane(closed);
        EXPECT_EQ(fresh.mode(), Mode::original);
        ASSERT_EQ(fresh.panes().size(), 1u);
        EXPECT_EQ(fresh.panes()[0], other);
        EXPECT_EQ(fresh.activePanel(), 0);
    }
}

// Unlike a pair, a larger grid keeps its shape when a pane is closed. The study stays open as long
// as one cell shows a series; closing the last of them unloads it and leaves a single empty pane
// in 2D.
TEST_F(WorkspaceLayout, ClosingAGridPaneLeavesAnEmptyCellAndTheLastOneClosesTheStudy) {
    w.layout(2, 2);
    w.setActivePanel(1);
    w.closePane(1);
    ASSERT_EQ(w.panes().size(), 4u);
    EXPECT_FALSE(w.panes()[1]->seriesID());
    EXPECT_EQ(w.activePanel(), 0);  // the first pane that shows a series
    EXPECT_EQ(w.mode(), Mode::compare);

    // After this and the next call only cell 3 still shows a series, which is enough to keep the
    // study loaded.
    w.closePane(0);
    w.closePane(2);
    EXPECT_FALSE(w.series().empty());
    w.closePane(3);
    EXPECT_TRUE(w.series().empty());
    ASSERT_EQ(w.panes().size(), 1u);
    EXPECT_FALSE(w.panes()[0]->seriesID());
    EXPECT_EQ(w.mode(), Mode::original);
}

TEST_F(WorkspaceLayout, ClosePaneOutsideTheGridOrBeyondThePanesDoesNothing) {
    // Closing acts on grid panes only, so in these three modes even the valid index 0 is ignored.
    for (const Mode mode : {Mode::original, Mode::mpr, Mode::volume}) {
        w.setMode(mode);
        w.closePane(0);
        EXPECT_EQ(w.panes().size(), 1u);
        EXPECT_EQ(w.panes()[0]->seriesID(), "A");
    }
    w.setMode(Mode::original);
    w.layout(1, 2);
    // With two panes, 2 is the first index past the end.
    w.closePane(2);
    w.closePane(-1);
    EXPECT_EQ(w.panes().size(), 2u);
    EXPECT_EQ(w.mode(), Mode::compare);
}

TEST_F(WorkspaceLayout, MaximizeTogglesTheStripOrTheMaximisedFlagByMode) {
    // In 2D and 3D maximising hides the series strip; in MPR and the grid it sets the maximised
    // flag.
    struct Row {
        Mode mode;
        bool togglesStrip;
    };
    for (const Row row :
         {Row{Mode::original, true}, Row{Mode::volume, true}, Row{Mode::mpr, false}, Row{Mode::compare, false}}) {
        SCOPED_TRACE(rawValue(row.mode).toStdString());
        DICOMWorkspace fresh;
        fresh.setMode(row.mode);
        fresh.maximize(0);
        // Both checks expect the same value: if the strip is toggled, it is hidden and the flag
        // stays false; otherwise the strip stays visible and the flag turns true.
        EXPECT_EQ(fresh.showSeries(), !row.togglesStrip);
        EXPECT_EQ(fresh.maximized(), !row.togglesStrip);
        fresh.maximize(0);
        EXPECT_TRUE(fresh.showSeries());
        EXPECT_FALSE(fresh.maximized());
    }
    w.layout(1, 2);
    w.maximize(1);
    EXPECT_EQ(w.activePanel(), 1);
    EXPECT_TRUE(w.maximized());
}

// An index that names no pane gives the first one, so the result can be used without a check.
// Outside the grid even a valid index gives the first pane, although the second still exists.
TEST_F(WorkspaceLayout, PaneFallsBackToTheFirstPane) {
    w.layout(1, 2);
    EXPECT_EQ(w.pane(1), w.panes()[1]);
    EXPECT_EQ(w.pane(7), w.panes()[0]);
    EXPECT_EQ(w.pane(-1), w.panes()[0]);
    w.setMode(Mode::mpr);
    EXPECT_EQ(w.pane(1), w.panes()[0]);
    EXPECT_EQ(w.panelCount(), 1);
}

TEST_F(WorkspaceLayout, SelectedIsTheFirstPanesLoadedSeries) {
    ASSERT_TRUE(w.selected());
    EXPECT_EQ(w.selected()->id, "A");
    // The pane still shows A, but A is no longer among the loaded series, so the lookup by id
    // finds nothing.
    DICOMWorkspaceTestSeam::setSeries(w, {memorySeries("B", 6)});
    EXPECT_FALSE(w.selected());
    DICOMWorkspace empty;
    DICOMWorkspaceTestSeam::setSeries(empty, w.series());
    EXPECT_FALSE(empty.selected());
}

TEST_F(WorkspaceLayout, ChooseCompareAlwaysGivesOneByTwoWithAStudy) {
    w.layout(3, 3);
    // Goes from nine panes down to two: choosing the comparison does not keep a larger grid that
    // is already open.
    w.chooseMode(Mode::compare);
    EXPECT_EQ(w.rows(), 1);
    EXPECT_EQ(w.columns(), 2);
    EXPECT_EQ(w.panes().size(), 2u);
    DICOMWorkspace empty;
    empty.chooseMode(Mode::compare);
    EXPECT_EQ(empty.mode(), Mode::original);
}

TEST_F(WorkspaceLayout, LeavingTheGridMovesTheActivePaneFirstAndKeepsTheOthers) {
    w.layout(2, 2);
    const auto third = w.panes()[2];
    // Active pane, maximised flag and lightbox all get values other than their defaults, so that
    // each reset below is visible.
    w.setActivePanel(2);
    w.setMaximized(true);
    w.setLightbox(3);
    w.chooseMode(Mode::mpr);
    EXPECT_EQ(w.mode(), Mode::mpr);
    EXPECT_EQ(w.panes()[0], third);
    EXPECT_EQ(w.panes().size(), 4u);
    EXPECT_EQ(w.activePanel(), 0);
    EXPECT_FALSE(w.maximized());
    EXPECT_EQ(w.lightbox(), 0);
}

TEST_F(WorkspaceLayout, ThreeDimensionsOpensTheLessonAtItsOwnAngle) {
    struct Row {
        bool lesson;
        double yaw;
        double expectedYaw, expectedPitch;
    };
    // The lesson's angle of 1.3 and 0.15 is applied only while the yaw is still 0. A yaw of 0.5
    // counts as already turned and is kept, along with the pitch of 0.2.
    for (const Row row : {Row{true, 0, 1.3, 0.15}, Row{true, 0.5, 0.5, 0.2}, Row{false, 0, 0, 0.2}}) {
        DICOMWorkspace fresh;
        fresh.setDemoEdges(row.lesson);
        fresh.setVolumeYaw(row.yaw);
        fresh.chooseMode(Mode::volume);
        EXPECT_EQ(fresh.mode(), Mode::volume);
        EXPECT_EQ(fresh.volumeYaw(), row.expectedYaw);
        EXPECT_EQ(fresh.volumePitch(), row.expectedPitch);
    }
}

TEST_F(WorkspaceLayout, ReturningToTwoDimensionsDropsTheVolumeState) {
    w.setMode(Mode::mpr);
    w.setObliqueYaw(20);
    w.setProjection(DICOMProjection::mip);
    w.setReferencePoint(DICOMVector{1, 2, 3});
    w.setRendering(true);
    const QUuid before = w.generation();
    w.chooseMode(Mode::original);
    EXPECT_EQ(w.obliqueYaw(), 0);
    EXPECT_EQ(w.projection(), DICOMProjection::slice);
    EXPECT_FALSE(w.referencePoint());
    EXPECT_FALSE(w.rendering());
    // Only the change counts here, as the id's value is arbitrary.
    EXPECT_NE(w.generation(), before);
}

// `expected` is half-open: {2, 24} covers slices 2 to 23, and {0, 26} all of 26 frames.
struct RangeCase {
    const char* name;
    int frames;
    bool demoEdges, fullFramesOnly;
    DICOMFrameRange expected;
};

// The range narrows only if both flags are set and the series has exactly 26 frames. With one flag
// missing or 25 frames it covers everything.
const RangeCase kRanges[] = {
    {"LessonFullSlices", 26, true, true, {2, 24}}, {"LessonAllFrames", 26, true, false, {0, 26}},
    {"OtherStudy", 26, false, true, {0, 26}},      {"OtherLength", 25, true, true, {0, 25}},
    {"NoFrames", 0, true, true, {0, 0}},
};

class WorkspaceFrameRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(WorkspaceFrameRange, MatchesTable) {
    const RangeCase& c = GetParam();
    DICOMWorkspace w;
    w.setDemoEdges(c.demoEdges);
    w.setFullFramesOnly(c.fullFramesOnly);
    DICOMPane pane;
    // A pane that was never prepared stands for a series without frames and must give the empty
    // range {0, 0}.
    if (c.frames > 0) pane.prepare(memorySeries("L", c.frames), std::nullopt, nullptr);
    EXPECT_EQ(w.frameRange(pane), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceFrameRange, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt
