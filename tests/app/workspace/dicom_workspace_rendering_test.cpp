// The volume of the first pane and its renders: the background build and where it puts
// the crosshair, the quiet period before a render and the sizes it renders at, the guards
// that keep late builds and renders (failures too) out after a reset, and the moves of an
// MPR plane (steps, fractions of its path, the lesson's full slices).
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

#include "dicom/dicom_error.h"
#include "workspace_fixture.h"

namespace varnholt::test {
namespace {

using namespace std::chrono_literals;

// Drives the background work behind MPR and 3D with a hand-moved clock and, where needed, a
// replaced builder or renderer. A mode change starts the volume build, the arrival of the volume
// asks for the first render, and each finished render raises the image revision. Tests therefore
// wait for the volume first, then advance the clock, then wait for the expected revision. Replaced
// builders and renderers run off the test's thread, so what they share with it is mostly kept
// behind a mutex, an atomic or a gate.
class WorkspaceRendering : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        // Must be in place before a test chooses a mode: from then on a quiet period ends only
        // when the test advances this clock, however slowly the machine runs.
        workspace->setRenderClock(renderClock.clock());
    }

    /// Shows a written series of `files` slices (2 mm apart), enters `mode` and waits for
    /// the volume.
    void enter(DICOMViewMode mode, int files = 5) {
        show({TestSeries{.files = files}});
        workspace->chooseMode(mode);
        ASSERT_TRUE(spinUntil([&] { return workspace->volume().has_value(); }, 10000));
    }

    /// Lets the quiet period pass and waits for the render to be installed.
    bool rendered(int revision) {
        // One second is longer than the longest quiet period, 160 ms. The revision has to match
        // exactly, so callers pass 1, 2, 3 in the order of their renders.
        renderClock.advance(1s);
        return spinUntil([&] { return workspace->imageRevision() == revision; }, 10000);
    }

    // Time stands still here until a test advances it; the waits for background work run on real
    // time instead.
    ManualCineClock renderClock;
};

/// A gate a background job waits at until the test opens it.
struct Gate {
    std::promise<void> open;
    // Members are initialised in the order of their declaration, so the promise has to stand above
    // the future taken from it. The promise can be fulfilled once only; after that every later
    // pass goes straight through.
    std::shared_future<void> opened = open.get_future().share();
    std::atomic<bool> reached = false;
    void pass() {
        // Set before the wait, so a test that sees it knows the job is under way and cannot finish
        // before the gate opens.
        reached = true;
        opened.wait();
    }
};

TEST_F(WorkspaceRendering, BuildsTheFirstPanesVolumeAtItsFrameAndRendersThreePlanes) {
    show({TestSeries{.files = 5}});
    workspace->chooseMode(DICOMViewMode::mpr);
    EXPECT_TRUE(workspace->rendering());
    ASSERT_TRUE(spinUntil([&] { return workspace->volume().has_value(); }, 10000));
    // The middle frame (index 2, 4 mm along z) of 4 x 4 pixels of 1 mm: its centre.
    EXPECT_EQ(workspace->crosshair(), (DICOMVector{1.5, 1.5, 4}));
    EXPECT_TRUE(workspace->rendering());  // the render has started
    ASSERT_TRUE(rendered(1));
    EXPECT_FALSE(workspace->rendering());
    // One reslice for each of the axial, coronal and sagittal planes.
    ASSERT_EQ(workspace->reslices().size(), 3u);
    for (const auto& [plane, reslice] : workspace->reslices())
        EXPECT_EQ(std::max(reslice.image.width, reslice.image.height), 384) << rawValue(plane);
    EXPECT_FALSE(workspace->volumeImage());

    // Entering 3D keeps the volume and the reslices and adds the image.
    int builds = 0;
    // A rebuild would be counted here and then fail. The volume built for MPR has to serve 3D as
    // well, so the count must stay 0.
    workspace->setVolumeBuilder([&](const std::vector<DICOMFrame>&, std::stop_token) -> DICOMVolume {
        ++builds;
        throw DICOMError("unexpected");
    });
    workspace->chooseMode(DICOMViewMode::volume);
    ASSERT_TRUE(rendered(2));
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(workspace->volumeImage());
    EXPECT_EQ(workspace->reslices().size(), 3u);
}

TEST_F(WorkspaceRendering, CrosshairGoesToTheVolumesCentreWithoutACurrentFrame) {
    show({TestSeries{.files = 5}});
    Gate gate;
    // Holding the build at the gate leaves time to change the pane's index between the start of
    // the build and the arrival of the volume. Without the gate the volume could arrive while
    // index 2 still names a frame.
    workspace->setVolumeBuilder([&](const std::vector<DICOMFrame>& frames, std::stop_token stop) {
        gate.pass();
        return DICOMVolume::build(frames, DICOMVolume::defaultDecode(), stop);
    });
    workspace->chooseMode(DICOMViewMode::mpr);
    ASSERT_TRUE(spinUntil([&] { return gate.reached.load(); }));
    workspace->pane(0)->setIndex(99);  // no current frame when the volume arrives
    gate.open.set_value();
    ASSERT_TRUE(spinUntil([&] { return workspace->volume().has_value(); }, 10000));
    EXPECT_EQ(workspace->crosshair(), workspace->volume()->center());
}

TEST_F(WorkspaceRendering, WithoutAVolumeRenderAndPreparationChangeNothing) {
    workspace->render();
    workspace->prepareVolume();  // the first pane shows no series
    EXPECT_FALSE(workspace->rendering());
    EXPECT_FALSE(workspace->volumeError());
    // No timer may be left on the clock either, or a render could still start once the time is
    // advanced.
    EXPECT_EQ(renderClock.pending(), 0u);
}

struct QuietPeriodCase {
    const char* name;
    DICOMViewMode mode;
    bool savingPower;
    std::chrono::milliseconds delay;
    int size;  // the longer side of each image rendered
};

// Saving power doubles the quiet period from 80 to 160 ms and makes the images smaller: 384
// becomes 256 for the planes and 192 becomes 144 in 3D.
const QuietPeriodCase kQuietPeriodCases[] = {
    {"MPR", DICOMViewMode::mpr, false, 80ms, 384},
    {"MPRSavingPower", DICOMViewMode::mpr, true, 160ms, 256},
    {"ThreeD", DICOMViewMode::volume, false, 80ms, 192},
    {"ThreeDSavingPower", DICOMViewMode::volume, true, 160ms, 144},
};

class WorkspaceQuietPeriod : public WorkspaceRendering, public testing::WithParamInterface<QuietPeriodCase> {};

TEST_P(WorkspaceQuietPeriod, TenRequestsTenMillisecondsApartRenderOnceAfterTheLast) {
    const QuietPeriodCase& c = GetParam();
    std::mutex mutex;
    std::vector<int> sizes;
    // Wraps the real renderer to note the size of each image it returns. The lock is taken only
    // after the rendering, so the test can look at the list while a render is running.
    workspace->setRenderer([&](const DICOMRenderRequest& request, std::stop_token stop) {
        DICOMRenderResult result = renderImages(request, stop);
        std::lock_guard lock(mutex);
        if (const auto* image = std::get_if<DICOMImage>(&result))
            sizes.push_back(std::max(image->width, image->height));
        // Both branches give the map by value, and the loop keeps that temporary alive until it
        // ends. For a 3D image the map is empty and nothing is added.
        for (const auto& [plane, reslice] :
             std::get_if<DICOMResliceMap>(&result) ? std::get<DICOMResliceMap>(result) : DICOMResliceMap{})
            sizes.push_back(std::max(reslice.image.width, reslice.image.height));
        return result;
    });
    // Set before the mode is entered, because the arrival of the volume already asks for a render.
    savingPower = c.savingPower;
    enter(c.mode);
    // The ten requests span 100 ms, more than the 80 ms quiet period. If a request did not start
    // the wait afresh, a render would begin inside this loop in the rows without power saving.
    for (int i = 0; i < 10; ++i) {
        workspace->render();
        renderClock.advance(10ms);
    }
    // The last request came 10 ms ago: nothing starts until its quiet period is over.
    renderClock.advance(c.delay - 10ms - 1ms);
    // Gives a render that started too early the time to show up before the checks.
    settle();
    EXPECT_EQ(workspace->imageRevision(), 0);
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(sizes.empty());
    }
    // Completes the quiet period counted from the last request: 10 + 69 + 1 = 80 ms, or 10 + 149 +
    // 1 = 160 ms when saving power.
    renderClock.advance(1ms);
    ASSERT_TRUE(spinUntil([&] { return workspace->imageRevision() == 1; }, 10000));
    // A second render would arrive during this wait and raise the revision to 2.
    settle();
    EXPECT_EQ(workspace->imageRevision(), 1);
    std::lock_guard lock(mutex);
    // The parentheses make this a count and a value: one image in 3D, three planes in MPR. A
    // repeated render would make the list longer.
    EXPECT_EQ(sizes, std::vector<int>(c.mode == DICOMViewMode::volume ? 1 : 3, c.size));
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceQuietPeriod, testing::ValuesIn(kQuietPeriodCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceRendering, UnsynchronisedPlanesAreReslicedThroughTheirOwnCursors) {
    std::mutex mutex;
    std::optional<DICOMRenderRequest> seen;
    workspace->setRenderer([&](const DICOMRenderRequest& request, std::stop_token stop) {
        std::lock_guard lock(mutex);
        seen = request;
        return renderImages(request, stop);
    });
    enter(DICOMViewMode::mpr);
    const DICOMVector own{1, 2, 6};
    // Only the coronal plane gets a cursor of its own, away from the crosshair at (1.5, 1.5, 4).
    // The axial plane has none and has to fall back to the crosshair.
    workspace->setIndividualCursors({{DICOMPlane::coronal, own}});
    workspace->setSynchronize(false);
    // The render asked for when the volume arrived is still waiting on the clock. This request
    // takes its place, so the two together give revision 1.
    workspace->render();
    ASSERT_TRUE(rendered(1));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(planePoint(*seen, DICOMPlane::coronal), own);
        EXPECT_EQ(planePoint(*seen, DICOMPlane::axial), workspace->crosshair());
    }
    // Once synchronised, the coronal plane too must be cut through the crosshair again, not
    // through (1, 2, 6).
    workspace->setSynchronize(true);
    workspace->render();
    ASSERT_TRUE(rendered(2));
    std::lock_guard lock(mutex);
    for (const DICOMPlane plane : kAllDICOMPlanes) EXPECT_EQ(planePoint(*seen, plane), workspace->crosshair());
}

TEST_F(WorkspaceRendering, AFrameOfATurningViewIsDrawnTheFasterWayNearTheStillFrame) {
    std::mutex mutex;
    std::vector<bool> turning;
    workspace->setRenderer([&](const DICOMRenderRequest& request, std::stop_token stop) {
        std::lock_guard lock(mutex);
        turning.push_back(request.turning);
        return renderImages(request, stop);
    });
    enter(DICOMViewMode::volume, 24);
    ASSERT_TRUE(rendered(1));
    // Copied out, because the next render replaces the image held by the workspace.
    const DICOMImage still = *workspace->volumeImage();
    workspace->render(true);
    ASSERT_TRUE(rendered(2));
    const DICOMImage turned = *workspace->volumeImage();
    workspace->render();
    ASSERT_TRUE(rendered(3));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(turning, (std::vector<bool>{false, true, false}));
    }
    // Equal sizes are asserted first, since the loop uses one index for both images.
    ASSERT_EQ(turned.values->size(), still.values->size());
    for (size_t i = 0; i < still.values->size(); ++i)
        ASSERT_NEAR((*turned.values)[i], (*still.values)[i], kInteractiveFrameTolerance) << i;
    // The tolerance is for the turning frame alone; a still frame rendered again must match the
    // first one exactly.
    EXPECT_EQ(*workspace->volumeImage()->values, *still.values);
}

TEST_F(WorkspaceRendering, AFailedRenderKeepsTheImagesAndShowsItsMessage) {
    // Atomic because the test switches it while the renderer reads it on another thread.
    std::atomic<bool> fail = false;
    workspace->setRenderer([&](const DICOMRenderRequest& request, std::stop_token stop) {
        if (fail) throw DICOMError("Некорректная ориентация реконструкции");
        return renderImages(request, stop);
    });
    enter(DICOMViewMode::mpr);
    ASSERT_TRUE(rendered(1));
    fail = true;
    workspace->render();
    // A failed render leaves the revision at 1, so rendered() would wait in vain; the message is
    // awaited instead.
    renderClock.advance(1s);
    ASSERT_TRUE(spinUntil([&] { return workspace->volumeError().has_value(); }, 10000));
    EXPECT_EQ(*workspace->volumeError(), "Некорректная ориентация реконструкции");
    EXPECT_FALSE(workspace->rendering());
    EXPECT_EQ(workspace->reslices().size(), 3u);
    EXPECT_EQ(workspace->imageRevision(), 1);
}

TEST_F(WorkspaceRendering, AFailedBuildShowsItsMessageUntilTheNextBuildStarts) {
    show({TestSeries{.files = 5}});
    Gate gate;
    std::atomic<int> builds = 0;
    workspace->setVolumeBuilder([&](const std::vector<DICOMFrame>& frames, std::stop_token stop) {
        // Only the first build fails. The second one stops at the gate, which keeps it running
        // while the test looks at the workspace.
        if (builds++ == 0) throw DICOMError("Серия не содержит изображений");
        gate.pass();
        return DICOMVolume::build(frames, DICOMVolume::defaultDecode(), stop);
    });
    workspace->chooseMode(DICOMViewMode::mpr);
    ASSERT_TRUE(spinUntil([&] { return workspace->volumeError().has_value(); }, 10000));
    EXPECT_EQ(*workspace->volumeError(), "Серия не содержит изображений");
    EXPECT_FALSE(workspace->rendering());
    // The gate is still closed during the next two checks, so they show what the start of a build
    // does by itself: the old message goes and rendering is reported.
    workspace->prepareVolume();
    EXPECT_FALSE(workspace->volumeError());
    EXPECT_TRUE(workspace->rendering());
    gate.open.set_value();
    ASSERT_TRUE(spinUntil([&] { return workspace->volume().has_value(); }, 10000));
}

// What arrives after the volume was reset is dropped, whether it succeeded or failed.
struct LateCase {
    const char* name;
    bool render;  // a render rather than the build
    bool fails;
};

const LateCase kLateCases[] = {
    {"Build", false, false},
    {"FailedBuild", false, true},
    {"Render", true, false},
    {"FailedRender", true, true},
};

class WorkspaceLateResult : public WorkspaceRendering, public testing::WithParamInterface<LateCase> {};

TEST_P(WorkspaceLateResult, IsDroppedAfterTheReset) {
    const LateCase& c = GetParam();
    Gate gate;
    if (c.render) {
        // The stop token is left unnamed and renderImages gets an empty one, so the reset cannot
        // cut the job short. A late result really comes back, and the workspace has to drop it.
        workspace->setRenderer([&](const DICOMRenderRequest& request, std::stop_token) {
            gate.pass();
            if (c.fails) throw DICOMError("Некорректная ориентация реконструкции");
            return renderImages(request, {});
        });
        enter(DICOMViewMode::mpr);
        // Ends the quiet period, so that the render starts and stops at the gate.
        renderClock.advance(1s);
    } else {
        // The steps of enter() are written out without its wait for the volume, which could not
        // end while the gate holds the build.
        show({TestSeries{.files = 5}});
        workspace->setVolumeBuilder([&](const std::vector<DICOMFrame>& frames, std::stop_token) {
            gate.pass();
            if (c.fails) throw DICOMError("Серия не содержит изображений");
            return DICOMVolume::build(frames);
        });
        workspace->chooseMode(DICOMViewMode::mpr);
    }
    ASSERT_TRUE(spinUntil([&] { return gate.reached.load(); }));
    workspace->chooseMode(DICOMViewMode::original);  // resets the volume
    // Opened only after the reset, so the result is certain to be late.
    gate.open.set_value();
    // Nothing is expected to change, so there is no condition to wait for; a fixed pause gives the
    // late result time to arrive.
    settle(200);
    EXPECT_FALSE(workspace->volume());
    EXPECT_TRUE(workspace->reslices().empty());
    EXPECT_FALSE(workspace->volumeError());
    EXPECT_FALSE(workspace->rendering());
    EXPECT_EQ(workspace->imageRevision(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceLateResult, testing::ValuesIn(kLateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceRendering, StepActiveMovesTheActivePlaneBySliceStepsInMPROnly) {
    enter(DICOMViewMode::mpr);  // slices at z 0, 2, 4, 6, 8; the crosshair at z 4
    // Taken before the first move, so all the offsets below count from the crosshair's start at z
    // 4: one step gives 1, ten more stop at 4, one back gives 3.
    const DICOMSlicePath path = *workspace->slicePath(DICOMPlane::axial);
    // A slice step is the finest spacing of the volume: its 1 mm pixels.
    EXPECT_DOUBLE_EQ(workspace->volume()->sliceStep(), 1);
    workspace->stepActive(1);
    EXPECT_EQ(workspace->crosshair(), path.pointAtOffset(1));
    EXPECT_TRUE(workspace->rendering());
    workspace->stepActive(10);  // stops at the end of the path, 4 mm away
    EXPECT_EQ(workspace->crosshair(), path.pointAtOffset(4));
    // The path may run either way along z, so both ends, z 0 and z 8, pass.
    EXPECT_EQ(std::abs(workspace->crosshair().z - 4), 4);
    workspace->stepActive(-1);
    EXPECT_EQ(workspace->crosshair(), path.pointAtOffset(3));

    // Unsynchronised, the step moves the active plane's own cursor.
    workspace->setSynchronize(false);
    workspace->stepActive(-1);
    EXPECT_EQ(workspace->crosshair(), path.pointAtOffset(3));
    // The plane had no cursor of its own yet, so the step starts from the crosshair at offset 3
    // and stores 2, while the crosshair stays where it was.
    EXPECT_EQ(workspace->individualCursors().at(DICOMPlane::axial), path.pointAtOffset(2));

    workspace->chooseMode(DICOMViewMode::volume);
    const DICOMVector in3D = workspace->crosshair();
    workspace->stepActive(1);
    EXPECT_EQ(workspace->crosshair(), in3D);
}

TEST_F(WorkspaceRendering, MovePlaneMakesItActiveAndMovesAlongItsPath) {
    workspace->movePlane(DICOMPlane::coronal, 0.5);  // no volume: nothing
    EXPECT_EQ(workspace->activePanel(), 0);
    EXPECT_FALSE(workspace->slicePath(DICOMPlane::coronal));

    enter(DICOMViewMode::mpr);
    const DICOMVector start = workspace->crosshair();
    const std::optional<DICOMSlicePath> path = workspace->slicePath(DICOMPlane::coronal);
    ASSERT_TRUE(path);
    workspace->movePlane(DICOMPlane::coronal, 0);
    EXPECT_EQ(workspace->activePanel(), 1);
    EXPECT_EQ(workspace->crosshair(), path->pointAtFraction(0));
    workspace->movePlane(DICOMPlane::coronal, 0.5);
    // The rows lie at y 0 to 3, so half of the path is y 1.5; x and z must not change.
    EXPECT_EQ(workspace->crosshair(), (DICOMVector{start.x, 1.5, start.z}));  // the middle row of 4
    const std::optional<DICOMSlicePath> sagittal = workspace->slicePath(DICOMPlane::sagittal);
    workspace->movePlane(DICOMPlane::sagittal, 1);
    EXPECT_EQ(workspace->activePanel(), 2);
    EXPECT_EQ(workspace->crosshair(), sagittal->pointAtFraction(1));
    // Four columns of 1 mm end at x 0 and x 3, and the direction of the path is left open.
    EXPECT_TRUE(workspace->crosshair().x == 0 || workspace->crosshair().x == 3);
}

struct FullFramesCase {
    const char* name;
    bool lesson;
    bool fullFramesOnly;  // the value switched to
    int from;
    int to;
};

// The lesson's full slices are 2 to 23, so 0 moves to 2, 25 moves to 23 and 7 stays. In the last
// two rows the value is stored and the frame stays at 0.
const FullFramesCase kFullFramesCases[] = {
    {"LessonFirstFrame", true, true, 0, 2},        {"LessonLastFrame", true, true, 25, 23},
    {"LessonFullFrameStays", true, true, 7, 7},    {"OffOnlyStores", true, false, 0, 0},
    {"NotTheLessonOnlyStores", false, true, 0, 0},
};

class WorkspaceFullFrames : public WorkspaceRendering, public testing::WithParamInterface<FullFramesCase> {};

TEST_P(WorkspaceFullFrames, MovesThePanesIntoTheFullSlices) {
    const FullFramesCase& c = GetParam();
    show({TestSeries{.framesPerFile = 26}});
    workspace->setDemoEdges(c.lesson);
    // Switched off first, because otherwise the lesson would not let the pane reach the edge
    // frames 0 and 25 that some rows start from.
    workspace->setFullFramesOnly(false);
    workspace->setActiveFrame(c.from);
    ASSERT_TRUE(loaded(workspace->pane(0)));
    workspace->setFullFramesOnly(c.fullFramesOnly);
    EXPECT_EQ(workspace->fullFramesOnly(), c.fullFramesOnly);
    EXPECT_EQ(workspace->pane(0)->index(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceFullFrames, testing::ValuesIn(kFullFramesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceRendering, FullSlicesOnlyPullTheLessonsCrosshairInAndRender) {
    // With slices 2 mm apart, slice n lies at z 2n: slice 2 at 4, slice 23 at 46 and the last one,
    // 25, at 50.
    show({TestSeries{.files = 26}});
    workspace->setDemoEdges(true);
    workspace->setFullFramesOnly(false);
    workspace->chooseMode(DICOMViewMode::mpr);
    ASSERT_TRUE(spinUntil([&] { return workspace->volume().has_value(); }, 10000));
    // The first render is finished before anything moves, so revision 2 can only come from the
    // steps below.
    ASSERT_TRUE(rendered(1));
    workspace->setCrosshair({1.5, 1.5, 0});  // slice 0, an edge slice
    // This cursor lies on the last slice, so the two points test both ends of the allowed range.
    workspace->setIndividualCursors({{DICOMPlane::sagittal, {1.5, 1.5, 50}}});
    workspace->setFullFramesOnly(true);
    EXPECT_EQ(workspace->crosshair(), (DICOMVector{1.5, 1.5, 4}));                                    // slice 2
    EXPECT_EQ(workspace->individualCursors().at(DICOMPlane::sagittal), (DICOMVector{1.5, 1.5, 46}));  // slice 23
    EXPECT_TRUE(workspace->rendering());
    ASSERT_TRUE(rendered(2));
}

}  // namespace
}  // namespace varnholt::test
