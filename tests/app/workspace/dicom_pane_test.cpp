// The pane model: its empty state and how `prepare` puts a series into it.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "test_series.h"
#include "workspace/dicom_pane.h"

namespace varnholt {
namespace {

using test::framelessSeries;
using test::memorySeries;

// Pins the defaults that the later tests measure changes against. A pane has an identity before it
// holds a series, and two panes never share one, as the last check shows with a temporary pane.
TEST(DICOMPane, NewPaneShowsNothing) {
    DICOMPane pane;
    EXPECT_FALSE(pane.identity().isNull());
    EXPECT_FALSE(pane.seriesID());
    EXPECT_TRUE(pane.frames().empty());
    EXPECT_EQ(pane.index(), 0);
    EXPECT_FALSE(pane.image());
    EXPECT_EQ(pane.window(), (DICOMWindow{100, 200, false, false}));
    EXPECT_FALSE(pane.loading());
    EXPECT_TRUE(pane.linked());
    EXPECT_FALSE(pane.parked());
    EXPECT_FALSE(pane.synchronized());
    EXPECT_FALSE(pane.inverted());
    EXPECT_FALSE(pane.flipHorizontal());
    EXPECT_FALSE(pane.flipVertical());
    EXPECT_EQ(pane.zoom(), 1.0);
    EXPECT_EQ(pane.rotation(), 0);
    EXPECT_EQ(pane.resetRevision(), 0);
    EXPECT_FALSE(pane.alignment());
    EXPECT_FALSE(pane.request());
    EXPECT_FALSE(pane.frame());
    EXPECT_NE(DICOMPane().identity(), pane.identity());
}

// One call of prepare: the number of frames, the index asked for, where nothing means the middle,
// and the index the pane must end on.
struct IndexCase {
    const char* name;
    int frames;
    std::optional<int> requested;
    int expected;
};

// The middle is the frame count halved and rounded down: 26 gives 13, 25 gives 12, 1 gives 0. A
// requested index is clamped instead of refused, so 500 of 20 frames gives 19 and -3 gives 0.
const IndexCase kIndexCases[] = {
    {"MiddleOf26", 26, std::nullopt, 13}, {"MiddleOf1", 1, std::nullopt, 0}, {"MiddleOf25", 25, std::nullopt, 12},
    {"BeyondTheEnd", 20, 500, 19},        {"Negative", 20, -3, 0},           {"Exact", 20, 7, 7},
};

class PrepareIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(PrepareIndex, ClampsToTheFrames) {
    const IndexCase& c = GetParam();
    DICOMPane pane;
    pane.prepare(memorySeries("S", c.frames), c.requested, nullptr);
    EXPECT_EQ(pane.index(), c.expected);
    ASSERT_TRUE(pane.frame());
    EXPECT_EQ(pane.seriesID(), "S");
    EXPECT_EQ(pane.frames().size(), static_cast<size_t>(c.frames));
}

INSTANTIATE_TEST_SUITE_P(Table, PrepareIndex, ::testing::ValuesIn(kIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Index 0 alone does not prove that there is a frame; callers have to check frame(), which is
// empty here.
TEST(DICOMPane, PrepareOfASeriesWithoutFramesLeavesIndexZeroAndNoFrame) {
    DICOMPane pane;
    pane.prepare(framelessSeries("Empty"), std::nullopt, nullptr);
    EXPECT_EQ(pane.seriesID(), "Empty");
    EXPECT_EQ(pane.index(), 0);
    EXPECT_FALSE(pane.frame());
}

/// A pane that has shown series S with its view changed by the user.
/// Measurements holding one length on frame 0 of series S.
DICOMMeasurements marked() {
    DICOMMeasurements measurements;
    // Every call builds an equal but separate value, which lets the tests compare against it and
    // write the same content twice.
    measurements.setAnnotations({"S", "S#0"}, {DICOMAnnotation{DICOMMouseTool::length, {{0, 0}, {3, 0}}, "3.00 мм"}});
    return measurements;
}

// Moves the view, the window, the image and the linking flags away from a new pane's state, so
// that a later prepare shows which of them it resets and which it keeps.
void changeView(DICOMPane& pane) {
    pane.setZoom(3);
    pane.setRotation(270);
    pane.setFlipHorizontal(true);
    pane.setFlipVertical(true);
    pane.setInverted(true);
    pane.setWindow({40, 80, true, false});
    pane.setImage(DICOMImage{});
    pane.setParked(true);
    pane.setLinked(false);
    pane.setSynchronized(true);
}

// With the series already shown, the view, window and image stay and the frames are not announced
// again. The index still moves, from 2 to the middle of 10, which is 5, and the linking flags
// return to their defaults.
TEST(DICOMPane, PrepareOfTheShownSeriesOnlyMovesTheFrame) {
    DICOMPane pane;
    pane.prepare(memorySeries("S", 10), 2, nullptr);
    changeView(pane);
    const int revision = pane.resetRevision();
    // Created after the first prepare, so it counts only what the second one announces.
    QSignalSpy framesSpy(&pane, &DICOMPane::framesChanged);

    pane.prepare(memorySeries("S", 10), std::nullopt, nullptr);

    EXPECT_EQ(pane.index(), 5);
    EXPECT_TRUE(pane.image());
    EXPECT_EQ(pane.window(), (DICOMWindow{40, 80, true, false}));
    EXPECT_EQ(pane.zoom(), 3);
    EXPECT_EQ(pane.rotation(), 270);
    EXPECT_TRUE(pane.flipHorizontal() && pane.flipVertical() && pane.inverted());
    EXPECT_EQ(pane.resetRevision(), revision);
    EXPECT_EQ(framesSpy.count(), 0);
    EXPECT_TRUE(pane.linked());
    EXPECT_FALSE(pane.parked());
    EXPECT_FALSE(pane.synchronized());
}

// A new series drops the image and resets zoom, rotation, flips and inversion, while the window
// and the measurements are kept. Several properties change, yet the reset revision rises by one
// and is announced once.
TEST(DICOMPane, PrepareOfAnotherSeriesResetsTheViewOnceAndKeepsTheWindow) {
    DICOMPane pane;
    pane.prepare(memorySeries("S", 10), std::nullopt, nullptr);
    changeView(pane);
    pane.setMeasurements(marked());
    const int revision = pane.resetRevision();
    QSignalSpy revisionSpy(&pane, &DICOMPane::resetRevisionChanged);

    pane.prepare(memorySeries("T", 4), std::nullopt, nullptr);

    EXPECT_EQ(pane.seriesID(), "T");
    EXPECT_EQ(pane.index(), 2);
    EXPECT_FALSE(pane.image());
    EXPECT_EQ(pane.zoom(), 1);
    EXPECT_EQ(pane.rotation(), 0);
    EXPECT_FALSE(pane.flipHorizontal() || pane.flipVertical() || pane.inverted());
    EXPECT_EQ(pane.resetRevision(), revision + 1);
    EXPECT_EQ(revisionSpy.count(), 1);
    EXPECT_EQ(pane.window(), (DICOMWindow{40, 80, true, false}));
    EXPECT_TRUE(pane.linked());
    EXPECT_FALSE(pane.parked());
    EXPECT_EQ(pane.measurements(), marked()) << "filed by series, they wait for the series to come back";
}

// A pane that already shows the series lends its frames and slice index, which saves building them
// again. Its view and image are not taken over: zoom starts at 1 although the source has 2.
TEST(DICOMPane, PrepareTakesFramesAndSliceIndexFromAPaneShowingTheSeries) {
    DICOMPane source;
    source.prepare(memorySeries("S", 6), std::nullopt, nullptr);
    source.setZoom(2);
    source.setImage(DICOMImage{});
    // A marker that a rebuilt slice index could not produce: the in-memory frames have no
    // geometry, so building one gives nothing.
    DICOMSliceIndex marker;
    marker.entries.push_back({1.5, 0, {}});
    // Set by hand, so a single entry found in the new pane can only have come from the source.
    source.setAlignment(marker);

    DICOMPane pane;
    pane.prepare(memorySeries("S", 6), 1, &source);

    EXPECT_EQ(pane.frames(), source.frames());
    ASSERT_TRUE(pane.alignment());
    EXPECT_EQ(pane.alignment()->entries.size(), 1u);
    EXPECT_EQ(pane.zoom(), 1);
    EXPECT_FALSE(pane.image());
    EXPECT_EQ(pane.index(), 1);
}

// The source counts only when it shows the same series; copying blindly would leave this pane with
// 3 frames instead of 8.
TEST(DICOMPane, PrepareIgnoresACopySourceShowingAnotherSeries) {
    DICOMPane source;
    source.prepare(memorySeries("Other", 3), std::nullopt, nullptr);
    DICOMPane pane;
    pane.prepare(memorySeries("S", 8), std::nullopt, &source);
    EXPECT_EQ(pane.frames().size(), 8u);
}

// A cancelled load never clears the flag itself: prepare must, or a pane whose new
// series has nothing to load stays "loading" and cine waits for it for ever.
TEST(DICOMPane, PrepareCancelsTheRunningLoadAndEndsLoading) {
    DICOMPane pane;
    pane.prepare(memorySeries("S", 5), std::nullopt, nullptr);
    // The test keeps its own handle, so a cancel made through the pane can be seen here.
    const auto running = platform::TaskHandle::make();
    pane.setRequest(running);
    pane.setLoading(true);

    pane.prepare(framelessSeries("Empty"), std::nullopt, nullptr);

    EXPECT_TRUE(running.cancelled());
    EXPECT_FALSE(pane.loading());
}

// The pane is destroyed at the end of the inner block while the handle outside lives on, which
// shows that the destructor itself cancels the load.
TEST(DICOMPane, ReleasedPaneCancelsItsLoad) {
    const auto running = platform::TaskHandle::make();
    {
        DICOMPane pane;
        pane.setRequest(running);
    }
    EXPECT_TRUE(running.cancelled());
}

// Setters compare first and stay silent when nothing changes: zoom is already 1.0, and of the
// three measurement writes only the one that adds a mark is announced. Image and frames are
// announced on every write, even when an empty pane is given nothing again, so their listeners
// must cope with repeats.
TEST(DICOMPane, EqualWritesAnnounceNothingButImageAndFramesAlwaysDo) {
    DICOMPane pane;
    QSignalSpy zoom(&pane, &DICOMPane::zoomChanged);
    QSignalSpy window(&pane, &DICOMPane::windowChanged);
    QSignalSpy image(&pane, &DICOMPane::imageChanged);
    QSignalSpy frames(&pane, &DICOMPane::framesChanged);
    QSignalSpy measurements(&pane, &DICOMPane::measurementsChanged);
    pane.setZoom(1.0);
    pane.setMeasurements({});
    pane.setMeasurements(marked());
    pane.setMeasurements(marked());
    pane.setWindow({100, 200, false, false});
    pane.setWindow({100, 200, false, true});  // one flag differs: announced
    pane.setImage(std::nullopt);
    pane.setFrames({});
    EXPECT_EQ(zoom.count(), 0);
    EXPECT_EQ(window.count(), 1);
    EXPECT_EQ(image.count(), 1);
    EXPECT_EQ(frames.count(), 1);
    EXPECT_EQ(measurements.count(), 1);
}

}  // namespace
}  // namespace varnholt
