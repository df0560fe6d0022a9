// The arithmetic of the canvas's view gestures and of wheel and trackpad scrolling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "canvas/dicom_canvas_gestures.h"
#include "canvas/dicom_viewport.h"

namespace varnholt {
namespace {

// One point of drag is worth max(width, 1) / 250. At width 400 that is 1.6, so 250 points to the
// right add 400 to the width and 100 points down take 160 off the centre. For (-10, -25) the width
// falls by 16 to 384 and the centre rises by 40 to 80.
TEST(DICOMCanvasGestures, WindowDragWidensRightAndLowersDown) {
    const struct {
        DICOMWindow start;
        QPointF delta;
        double center;
        double width;
    } cases[] = {
        {{40, 400, false, false}, {250, 0}, 40, 800},
        {{40, 400, false, false}, {0, 100}, 40 - 160, 400},
        {{40, 400, false, false}, {-10, -25}, 80, 384},
        {{10, 0.5, false, false}, {0, 100}, 9.6, 1},  // step max(0.5, 1)/250; width at least 1
        {{10, 2, false, false}, {-1000, 0}, 10, 1},   // never narrower than 1
    };
    for (const auto& c : cases) {
        const DICOMWindow window = draggedWindow(c.start, c.delta);
        EXPECT_NEAR(window.center, c.center, 1e-9);
        EXPECT_NEAR(window.width, c.width, 1e-9);
    }
    // A drag changes the numbers only; both flags must come through as they were.
    const DICOMWindow flags = draggedWindow({0, 100, true, true}, {5, 5});
    EXPECT_TRUE(flags.sigmoid);
    EXPECT_TRUE(flags.linearExact);
}

// The quotient is cut toward zero, so the dead zone is the same in both directions: 4.9 and -4
// give 0, and -12 gives -2 where rounding down would give -3.
TEST(DICOMCanvasGestures, BrowseStepsOneSlicePerFivePoints) {
    const struct {
        double dy;
        int steps;
    } cases[] = {{12, 2}, {11, 2}, {9, 1}, {4.9, 0}, {0, 0}, {-4, 0}, {-5, -1}, {-12, -2}};
    for (const auto& c : cases) EXPECT_EQ(browseSteps(c.dy), c.steps) << c.dy;
}

// Yaw turns by 2π over the width and wraps, so 400 points of 400 return to 0.5. Pitch turns by π
// over the height, against dy: 30 points up out of 300 add 0.1π. It is held within ±1.4.
TEST(DICOMCanvasGestures, VolumeDragTurnsOnceAcrossTheWidthAndHoldsThePitch) {
    const QSizeF size(400, 300);
    const DICOMVolumeAngles full = draggedAngles({0.5, 0.2}, {400, 0}, size);
    EXPECT_NEAR(full.yaw, 0.5, 1e-12);
    const DICOMVolumeAngles half = draggedAngles({0, 0.2}, {200, 0}, size);
    // Half a turn may come out as π or -π after wrapping, so the sign is left open.
    EXPECT_NEAR(std::abs(half.yaw), std::numbers::pi, 1e-12);
    EXPECT_DOUBLE_EQ(draggedAngles({0, 0.2}, {0, -3000}, size).pitch, 1.4);
    EXPECT_DOUBLE_EQ(draggedAngles({0, 0.2}, {0, 3000}, size).pitch, -1.4);
    EXPECT_NEAR(draggedAngles({0, 0.2}, {0, -30}, size).pitch, 0.2 + 0.1 * std::numbers::pi, 1e-12);
}

TEST(DICOMCanvasGestures, ZoomKeepsThePointUnderThePointer) {
    const QSizeF size(300, 200);
    const auto doubled = zoomedAbout(2, 1, {10, -4}, {200, 50}, size);
    ASSERT_TRUE(doubled);
    EXPECT_DOUBLE_EQ(doubled->zoom, 2);
    // A screen point q = centre + pan + z·r keeps q fixed when the pan follows the zoom.
    const QPointF centre(150, 100);
    // Here r is (200 - 150 - 10, 50 - 100 + 4) = (40, -46). At zoom 2 it doubles to (80, -92), so
    // the new pan has to be (-30, 42) to hold the point still.
    const QPointF r = (QPointF(200, 50) - centre - QPointF(10, -4)) / 1.0;
    const QPointF after = centre + doubled->pan + r * 2;
    EXPECT_NEAR(after.x(), 200, 1e-9);
    EXPECT_NEAR(after.y(), 50, 1e-9);

    EXPECT_NEAR(zoomedAbout(std::exp(1.0), 1, {}, {}, size)->zoom, std::exp(1.0), 1e-12);
    // The resulting zoom is held between 0.1 and 20. A factor that is zero, negative or not finite
    // gives no result at all, rather than a zoom at one of the limits.
    EXPECT_DOUBLE_EQ(zoomedAbout(1000, 1, {}, {}, size)->zoom, 20);
    EXPECT_DOUBLE_EQ(zoomedAbout(0.0001, 1, {}, {}, size)->zoom, 0.1);
    for (double bad : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(zoomedAbout(bad, 1, {}, {}, size)) << bad;
}

// The third value is what tells trackpad input from a wheel's.
DICOMScrollInput trackpad(double dx, double dy, double seconds, bool began = false, bool momentum = false) {
    return {dx, dy, true, began, momentum, false, seconds};
}
DICOMScrollInput wheel(double dy, double seconds) { return {0, dy, false, false, false, false, seconds}; }

// Gives 0 when the action is of another kind, so expecting a nonzero count checks the kind as
// well.
template <class T>
int stepsOf(const DICOMScrollAction& action) {
    const T* found = std::get_if<T>(&action);
    return found ? found->steps : 0;
}

// Every 12 points make a slice, against the sign of dy. 30 gives two and leaves 6, and 6 more
// complete the third.
TEST(DICOMScrollSteps, TrackpadKeepsTheRemainderWithinAGesture) {
    DICOMScrollSteps scroll;
    EXPECT_EQ(stepsOf<DICOMScrollSlices>(scroll.take(trackpad(0, 30, 1.0, true))), -2);  // −6 left over
    EXPECT_EQ(stepsOf<DICOMScrollSlices>(scroll.take(trackpad(0, 6, 1.1))), -1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(scroll.take(trackpad(0, 11, 1.2))));
    // A pause of more than 0.25 s starts a new gesture and drops the 11 points.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(scroll.take(trackpad(0, 1, 1.5))));
    // The 1 point from the new gesture is still held, so -13 comes to -12, exactly one slice.
    EXPECT_EQ(stepsOf<DICOMScrollSlices>(scroll.take(trackpad(0, -13, 1.6))), 1);
}

// Only the sign of a wheel event counts: -720 steps one slice just as -120 does, and 0 steps none.
TEST(DICOMScrollSteps, WheelNotchesStepOneSliceEach) {
    DICOMScrollSteps scroll;
    EXPECT_EQ(stepsOf<DICOMScrollSlices>(scroll.take(wheel(-120, 1))), 1);
    EXPECT_EQ(stepsOf<DICOMScrollSlices>(scroll.take(wheel(-720, 1.01))), 1);
    EXPECT_EQ(stepsOf<DICOMScrollSlices>(scroll.take(wheel(120, 1.02))), -1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(scroll.take(wheel(0, 1.03))));
}

// The threshold is 60 points, with at most one series per event: 130 is two thresholds and 10
// over, yet it steps once. The momentum event neither steps nor touches those 10, so 50 more reach
// 60.
TEST(DICOMScrollSteps, HorizontalGestureStepsSeriesWithoutInertia) {
    DICOMScrollSteps scroll;
    EXPECT_EQ(stepsOf<DICOMScrollSeries>(scroll.take(trackpad(-130, 5, 2.0, true))), 1);  // 10 points kept
    EXPECT_TRUE(std::holds_alternative<std::monostate>(scroll.take(trackpad(-200, 0, 2.05, false, true))));
    EXPECT_EQ(stepsOf<DICOMScrollSeries>(scroll.take(trackpad(-50, 0, 2.1))), 1);    // 60 with the remainder
    EXPECT_EQ(stepsOf<DICOMScrollSeries>(scroll.take(trackpad(300, 0, 2.15))), -1);  // one series per event
}

TEST(DICOMScrollSteps, ControlScrollingMagnifies) {
    DICOMScrollSteps scroll;
    // Takes the input by value and marks the copy as magnifying. std::get throws if any other
    // action comes back, which fails the test.
    const auto factor = [&](DICOMScrollInput input) {
        input.magnifier = true;
        const DICOMScrollAction action = scroll.take(input);
        return std::get<DICOMScrollMagnify>(action).factor;
    };
    // A trackpad point adds 0.008 to the exponent, as -10 giving -0.08 shows. 100 points would
    // make 0.8, but the exponent is held at 0.4.
    EXPECT_NEAR(factor(trackpad(0, 100, 1)), std::exp(0.4), 1e-12);
    EXPECT_NEAR(factor(wheel(1, 1)), std::exp(0.1), 1e-12);
    EXPECT_NEAR(factor(trackpad(0, -10, 1)), std::exp(-0.08), 1e-12);
}

}  // namespace
}  // namespace varnholt
