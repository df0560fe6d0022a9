// Synchronisation, the MPR crosshair and the atlas landmarks: comparison panes of parallel
// and crossing series follow the active slice, the crosshair places the three MPR planes
// inside the volume, unsynchronised planes keep their own cursors, and the landmarks are
// kept per series.
#include <cmath>

#include "placed_series.h"
#include "volume/dicom_reslice.h"
#include "workspace_fixture.h"

namespace varnholt::test {
namespace {

using Mode = DICOMViewMode;

// It only has to differ from the frame of reference the other placed series share; the tests rely
// on the inequality, not on the value.
constexpr char kOtherFrameOfReference[] = "1.2.826.0.1.3680043.10.99";

// The number ends the series UID, so two series of one study need different numbers to stay
// separate.
TestSeries numbered(int number, int files) {
    return {.seriesUID = "1.2.826.0.1.3680043.10.4." + std::to_string(number), .seriesNumber = number, .files = files};
}

/// Axial slices 2 mm apart from z = 0.
SeriesPlacement axial(int number, int files, double firstZ = 0) {
    // Frame i lies at firstZ + 2i. With five files and firstZ 0.8 the slices are at 0.8, 2.8, 4.8,
    // 6.8 and 8.8, which puts them between those of a series that starts at 0.
    return {.series = numbered(number, files), .origin = {0, 0, firstZ}};
}

/// Sagittal slices 1 mm apart from x = 0, each covering y 0...3 and z 6 down to 3.
SeriesPlacement sagittal(int number, int files) {
    // Row cross column points to -x while the step goes to +x, so a frame's index need not grow
    // with x. Tests look these frames up by position through frameAt().
    return {.series = numbered(number, files),
            .row = {0, 1, 0},
            .column = {0, 0, -1},
            .origin = {0, 0, 6},
            .step = {1, 0, 0}};
}

void expectNear(const DICOMVector& a, const DICOMVector& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

// Needs a pane that shows a frame with geometry, since both results are dereferenced unchecked.
DICOMVector framePosition(const DICOMPane& pane) { return pane.frame()->geometry()->origin; }

/// The index of the pane's frame whose position passes `test`.
template <class Test>
int frameAt(const DICOMPane& pane, Test test) {
    for (size_t i = 0; i < pane.frames().size(); ++i)
        if (test(pane.frames()[i].geometry()->origin)) return static_cast<int>(i);
    // The failure is recorded but the test goes on, so 0 is returned as an index the caller can
    // still use.
    ADD_FAILURE() << "no such frame";
    return 0;
}

class WorkspaceSync : public WorkspaceTest {
protected:
    /// The placed series side by side in the compare mode, series i in pane i, the first
    /// pane active, no reference point yet.
    std::vector<DICOMSeries> compare(const std::vector<SeriesPlacement>& placed) {
        std::vector<DICOMSeries> series = writePlacedStudy(folder, placed);
        DICOMWorkspaceTestSeam::setSeries(*workspace, series);
        workspace->selectForPanel(series.front().id, std::nullopt, std::nullopt);
        // Makes one pane per series. It has to come before the loop, which addresses the panes by
        // index.
        workspace->layout(1, static_cast<int>(series.size()));
        for (size_t i = 0; i < series.size(); ++i)
            workspace->selectForPanel(series[i].id, static_cast<int>(i), std::nullopt);
        workspace->setActivePanel(0);
        // Cleared last, because a change of the active pane in the compare mode synchronises and
        // could leave a point behind.
        workspace->setReferencePoint(std::nullopt);
        return series;
    }
    DICOMPane& pane(int index) { return *workspace->panes()[static_cast<size_t>(index)]; }

    /// The MPR mode over the volume of a placed axial series shown in the first pane.
    DICOMVolume mpr(const SeriesPlacement& placed) {
        const std::vector<DICOMSeries> series = writePlacedStudy(folder, {placed});
        DICOMWorkspaceTestSeam::setSeries(*workspace, series);
        workspace->selectForPanel(series.front().id, std::nullopt, std::nullopt);
        return mprOverFirstPane();
    }
    // Expects the series to be in pane 0 already, since the volume is built from that pane's
    // frames. It is built and set directly here, so a test can move the crosshair straight
    // afterwards.
    DICOMVolume mprOverFirstPane() {
        workspace->setMode(Mode::mpr);
        DICOMVolume volume = DICOMVolume::build(workspace->pane(0)->frames());
        workspace->setVolume(volume);
        return volume;
    }
};

// Pane 0 leads. Pane 1 is parallel and offset by 0.8, pane 2 crosses it, and pane 3 has the same
// geometry as pane 0 but another frame of reference, so only that difference can keep it from
// following.
TEST_F(WorkspaceSync, ParallelAndCrossingSeriesFollowTheActiveSlice) {
    SeriesPlacement elsewhere = axial(4, 5);
    elsewhere.frameOfReference = kOtherFrameOfReference;
    compare({axial(1, 5), axial(2, 5, 0.8), sagittal(3, 4), elsewhere});
    pane(0).setIndex(2);  // z = 4
    pane(1).setIndex(0);  // z = 0.8
    // Starts away from the expected x = 2, so that the pane has to move for the check to pass.
    pane(2).setIndex(frameAt(pane(2), [](DICOMVector origin) { return origin.x == 0; }));
    pane(3).setIndex(1);
    workspace->setReferencePoint(DICOMVector{2.2, 1, 0});  // placed on the active slice by the crosshair tool
    workspace->syncOther();

    // The point was given with z = 0 and is brought onto the active slice at z = 4, keeping x and
    // y.
    expectNear(*workspace->referencePoint(), {2.2, 1, 4});
    // 4.8 is 0.8 away from z = 4, while the neighbour at 2.8 is 1.2 away.
    EXPECT_NEAR(framePosition(pane(1)).z, 4.8, 1e-9);  // the nearest parallel slice
    EXPECT_NEAR(framePosition(pane(2)).x, 2, 1e-9);    // the crossing slice through the point
    EXPECT_EQ(pane(3).index(), 1);                     // another frame of reference stays
    // Counts the panes that follow, here 1 and 2. The active pane is flagged as synchronised but
    // not counted.
    EXPECT_EQ(workspace->linkedCount(), 2);
    EXPECT_TRUE(pane(0).synchronized());
    EXPECT_TRUE(pane(1).synchronized());
    EXPECT_TRUE(pane(2).synchronized());
    EXPECT_FALSE(pane(3).synchronized());
    EXPECT_FALSE(workspace->sharesCoordinates(3));
    EXPECT_TRUE(workspace->sharesCoordinates(2));

    // Scrolling the active pane moves the point along the slice normal only; a pane whose
    // slice still holds it is not loaded again but still counts.
    const platform::TaskHandle crossingLoad = pane(2).request();
    workspace->setActiveFrame(3);  // z = 6
    expectNear(*workspace->referencePoint(), {2.2, 1, 6});
    EXPECT_NEAR(framePosition(pane(1)).z, 6.8, 1e-9);
    // The sagittal slices cover z from 3 to 6, so the point at z = 6 is still on the edge of the
    // slice at x = 2.
    EXPECT_NEAR(framePosition(pane(2)).x, 2, 1e-9);
    EXPECT_FALSE(crossingLoad.cancelled());
    EXPECT_TRUE(pane(2).synchronized());
    EXPECT_EQ(workspace->linkedCount(), 2);
    ASSERT_TRUE(loaded(workspace->panes()[1]));
    // 160 belongs to frame 3, the slice at 0.8 + 3 * 2 = 6.8, so the pixels followed and not just
    // the index.
    EXPECT_EQ(shownSample(pane(1)), 100 + 20 * 3);
}

TEST_F(WorkspaceSync, FirstSynchronisationStartsAtTheSliceCentre) {
    compare({axial(1, 5), axial(2, 5, 0.8)});
    pane(0).setIndex(2);
    pane(1).setIndex(0);
    workspace->syncOther();
    // With no point set, the centre of the active slice is used. Its sample positions run from 0
    // to 3, which gives 1.5 in x and y, and slice 2 gives z = 4.
    expectNear(*workspace->referencePoint(), {1.5, 1.5, 4});
    EXPECT_NEAR(framePosition(pane(1)).z, 4.8, 1e-9);
}

struct LessonEdgeCase {
    int active;
    int followed;  // the lesson pane's index afterwards
};

class WorkspaceLessonSync : public WorkspaceSync, public testing::WithParamInterface<LessonEdgeCase> {};

TEST_P(WorkspaceLessonSync, EdgeSlicesOfTheLessonAreNoTargets) {
    compare({axial(1, 30), axial(2, kLessonFrameCount)});
    workspace->setDemoEdges(true);
    // 13 marks "not moved": no row expects the lesson pane to follow to 13, so finding it there
    // afterwards means the pane stayed.
    pane(1).setIndex(13);
    pane(0).setIndex(GetParam().active);
    workspace->syncOther();
    EXPECT_EQ(pane(1).index(), GetParam().followed);
    EXPECT_EQ(pane(1).synchronized(), GetParam().followed != 13);
}

// Both series start at z = 0 with the same spacing, so active slice i faces lesson slice i. Slices
// 0, 1, 24 and 25 exist but are refused; 10 lies well inside and 23 is the last one accepted.
INSTANTIATE_TEST_SUITE_P(Table, WorkspaceLessonSync,
                         testing::Values(LessonEdgeCase{0, 13}, LessonEdgeCase{1, 13}, LessonEdgeCase{24, 13},
                                         LessonEdgeCase{25, 13}, LessonEdgeCase{10, 10}, LessonEdgeCase{23, 23}));

TEST_F(WorkspaceSync, ParkedAndUnlinkedPanesStayUntilSynchronisationIsSwitchedOn) {
    compare({axial(1, 5), axial(2, 5, 0.8), axial(3, 5, 0.4)});
    pane(0).setIndex(4);
    pane(1).setIndex(0);
    pane(2).setIndex(0);
    pane(1).setParked(true);
    pane(2).setLinked(false);
    workspace->syncOther();
    EXPECT_EQ(workspace->linkedCount(), 0);
    // With no pane able to follow, the active pane is not flagged either.
    EXPECT_FALSE(pane(0).synchronized());
    EXPECT_EQ(pane(1).index(), 0);
    EXPECT_EQ(pane(2).index(), 0);

    // Switched off first, so that enableSync(true) is a real change. It then links and unparks the
    // panes and synchronises them without a syncOther() call.
    workspace->setSynchronize(false);
    workspace->enableSync(true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pane(i).linked()) << i;
        EXPECT_FALSE(pane(i).parked()) << i;
        EXPECT_TRUE(pane(i).synchronized()) << i;
    }
    EXPECT_EQ(workspace->linkedCount(), 2);
    // The active slice is at z = 8. This series has slices at 6.4 and 8.4, and the latter is
    // nearer.
    EXPECT_NEAR(framePosition(pane(2)).z, 8.4, 1e-9);

    // Outside the compare mode a synchronisation only clears the last one.
    const auto reference = workspace->referencePoint();
    workspace->setMode(Mode::original);
    workspace->syncOther();
    EXPECT_EQ(workspace->linkedCount(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(pane(i).synchronized()) << i;
    EXPECT_EQ(workspace->referencePoint(), reference);
}

TEST_F(WorkspaceSync, CrosshairMovesTheThreePlanesInsideTheVolume) {
    const SeriesPlacement placed = axial(1, 5);
    const std::vector<DICOMSeries> series = writePlacedStudy(folder, {placed});
    // mpr() is not used here because it would set a volume, and the first move has to meet the MPR
    // mode without one.
    DICOMWorkspaceTestSeam::setSeries(*workspace, series);
    workspace->selectForPanel(series.front().id, std::nullopt, std::nullopt);
    workspace->setMode(Mode::mpr);
    int announced = 0;
    QObject::connect(workspace.get(), &DICOMWorkspace::crosshairChanged, [&] { ++announced; });
    workspace->moveCrosshair({1, 1, 1});  // no volume yet
    EXPECT_EQ(workspace->crosshair(), DICOMVector{});
    EXPECT_EQ(announced, 0);
    EXPECT_FALSE(workspace->rendering());

    mprOverFirstPane();
    workspace->moveCrosshair({1, 2, 3});
    for (const DICOMPlane plane : kAllDICOMPlanes) EXPECT_EQ(workspace->cursor(plane), (DICOMVector{1, 2, 3}));
    workspace->moveCrosshair({-5, 10, 100});
    // The box reaches from 0 to 3 in x and y and from 0 to 8 in z, so each coordinate is clamped
    // on its own: -5 to 0, 10 to 3 and 100 to 8.
    EXPECT_EQ(workspace->crosshair(), (DICOMVector{0, 3, 8}));
    EXPECT_EQ(announced, 2);
}

TEST_F(WorkspaceSync, LessonCoverageAppliesAfterTheBoxClamp) {
    mpr(axial(1, kLessonFrameCount));
    workspace->setDemoEdges(true);
    workspace->moveCrosshair({9, -4, -20});
    // x and y are limited by the box alone, 9 to 3 and -4 to 0; the lesson's coverage narrows z
    // only.
    expectNear(workspace->crosshair(), {3, 0, 4});  // z clamped to 0, then up to slice 2
    workspace->moveCrosshair({1, 1, 100});
    expectNear(workspace->crosshair(), {1, 1, 46});  // z clamped to 50, then down to slice 23
}

TEST_F(WorkspaceSync, UnsynchronisedPlanesKeepTheirOwnCursors) {
    mpr(axial(1, 5));
    // Both points lie inside the volume, so clamping leaves them unchanged and they can be
    // compared exactly.
    const DICOMVector p{1, 1, 2}, q{2, 2, 6};
    workspace->moveCrosshair(p);
    workspace->enableSync(false);
    // Switching off gives all three planes a cursor of their own, starting from the shared
    // crosshair.
    const std::map<DICOMPlane, DICOMVector> fromP{
        {DICOMPlane::axial, p}, {DICOMPlane::coronal, p}, {DICOMPlane::sagittal, p}};
    EXPECT_FALSE(workspace->synchronize());
    EXPECT_EQ(workspace->individualCursors(), fromP);

    // Panel 1 is the coronal plane. While synchronisation is off, a move changes the active
    // plane's cursor and leaves the crosshair at p.
    workspace->setActivePanel(1);
    workspace->moveCrosshair(q);
    EXPECT_EQ(workspace->cursor(DICOMPlane::coronal), q);
    EXPECT_EQ(workspace->cursor(DICOMPlane::axial), p);
    EXPECT_EQ(workspace->crosshair(), p);
    // Copying the crosshair again here would throw the coronal cursor back from q to p.
    workspace->enableSync(false);  // already off: the cursors stay as they are
    EXPECT_EQ(workspace->cursor(DICOMPlane::coronal), q);
    EXPECT_EQ(workspace->cursor(DICOMPlane::sagittal), p);

    workspace->enableSync(true);  // the active plane's point becomes the crosshair
    EXPECT_EQ(workspace->crosshair(), q);
    EXPECT_TRUE(workspace->individualCursors().empty());
    EXPECT_EQ(workspace->cursor(DICOMPlane::sagittal), q);

    workspace->setIndividualCursors({{DICOMPlane::coronal, p}});
    EXPECT_EQ(workspace->cursor(DICOMPlane::coronal), q);  // synchronised: the crosshair counts
}

const QString kLandmarkRefused = QStringLiteral("Выберите точку с данными на одиночном срезе MPR.");

TEST_F(WorkspaceSync, LandmarksAreKeptPerSeries) {
    const std::vector<DICOMSeries> series = writePlacedStudy(folder, {axial(1, 5), axial(2, 5, 0.8)});
    DICOMWorkspaceTestSeam::setSeries(*workspace, series);
    // Marking is refused until the axial plane has a reslice, so an empty one is put in place by
    // hand after the volume is set.
    const auto showInMPR = [&](const DICOMSeries& shown) {
        workspace->setMode(Mode::original);
        workspace->selectForPanel(shown.id, std::nullopt, std::nullopt);
        mprOverFirstPane();
        workspace->setReslices({{DICOMPlane::axial, DICOMReslice{}}});
    };
    // A landmark is marked on a finished render only.
    const auto settled = [&] { return spinUntil([&] { return !workspace->rendering(); }, 10000); };
    showInMPR(series[0]);
    workspace->moveCrosshair({1, 1, 2});
    ASSERT_TRUE(settled());
    workspace->markLandmark(AtlasLandmark::disc45);
    using Marks = DICOMWorkspace::LandmarkMap;
    EXPECT_EQ(workspace->landmarks(), (Marks{{AtlasLandmark::disc45, {1, 1, 2}}}));

    showInMPR(series[1]);
    // landmarks() follows the series on show, so the first series' mark is hidden here and comes
    // back when that series is shown again.
    EXPECT_TRUE(workspace->landmarks().empty());
    workspace->moveCrosshair({2, 2, 4.8});
    ASSERT_TRUE(settled());
    workspace->markLandmark(AtlasLandmark::disc51);
    EXPECT_EQ(workspace->landmarks(), (Marks{{AtlasLandmark::disc51, {2, 2, 4.8}}}));

    showInMPR(series[0]);
    EXPECT_EQ(workspace->landmarks(), (Marks{{AtlasLandmark::disc45, {1, 1, 2}}}));
    workspace->forgetLandmark(AtlasLandmark::disc45);
    // Forgetting a landmark that does not exist changes nothing and, as the last check shows, sets
    // no error.
    workspace->forgetLandmark(AtlasLandmark::posterior4);  // never marked
    EXPECT_TRUE(workspace->landmarks().empty());
    EXPECT_EQ(workspace->seriesLandmarks().at(series[1].id), (Marks{{AtlasLandmark::disc51, {2, 2, 4.8}}}));
    EXPECT_FALSE(workspace->error());
}

struct RefusedMarkCase {
    const char* name;
    // A plain function pointer, so the rows can use only lambdas that capture nothing.
    void (*arrange)(DICOMWorkspace&);
};

const RefusedMarkCase kRefusedMarks[] = {
    {"In2D", [](DICOMWorkspace& w) { w.setMode(Mode::original); }},
    {"OnASlab", [](DICOMWorkspace& w) { w.setProjection(DICOMProjection::mip); }},
    {"WhileRendering", [](DICOMWorkspace& w) { w.setRendering(true); }},
    {"WithTheFieldShown", [](DICOMWorkspace& w) { w.setShowField(true); }},
    {"BeforeThePlaneIsDrawn", [](DICOMWorkspace& w) { w.setReslices({}); }},
    {"WithoutAVolume", [](DICOMWorkspace& w) { w.setVolume(std::nullopt); }},
    {"OutsideTheData",
     [](DICOMWorkspace& w) {
         // Written with setCrosshair() because moveCrosshair() would clamp the point to 3, 3, 8,
         // which lies inside the data.
         w.setCrosshair({50, 50, 50});
     }},
};

class WorkspaceRefusedMark : public WorkspaceSync, public testing::WithParamInterface<RefusedMarkCase> {};

TEST_P(WorkspaceRefusedMark, AsksForAPointWithData) {
    mpr(axial(1, 5));
    workspace->setReslices({{DICOMPlane::axial, DICOMReslice{}}});
    workspace->moveCrosshair({1, 1, 2});
    // Runs after the set-up, so that the volume, the reslice and the crosshair it changes are
    // already in place and are not overwritten.
    GetParam().arrange(*workspace);
    workspace->markLandmark(AtlasLandmark::disc34);
    EXPECT_EQ(workspace->error(), kLandmarkRefused);
    // A refusal must leave the store empty, without even an entry for the series that holds no
    // marks.
    EXPECT_TRUE(workspace->seriesLandmarks().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceRefusedMark, testing::ValuesIn(kRefusedMarks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt::test
