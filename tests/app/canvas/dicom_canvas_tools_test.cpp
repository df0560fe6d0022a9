// The canvas's tool state machine without a widget: the tool of a press, the view
// gestures as effects, measurements created, extended and edited by gestures, contour
// presses and releases, and the direct commands of the menu and the wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "canvas/dicom_canvas_tools.h"

namespace varnholt {
namespace {

namespace e = canvas_event;
using Tool = DICOMMouseTool;

TEST(CanvasPressedTool, ButtonsModifiersAndThe3DView) {
    struct Case {
        int button;
        bool control, shift, volume;
        Tool tool, middle;
        std::optional<Tool> expected;
    };
    const Case cases[] = {
        {0, false, false, false, Tool::length, Tool::window, Tool::length},
        {0, true, false, false, Tool::length, Tool::window, Tool::window},
        {0, false, true, false, Tool::length, Tool::window, Tool::pan},
        {0, true, true, false, Tool::length, Tool::window, Tool::window},
        {1, false, false, false, Tool::length, Tool::window, std::nullopt},
        {2, true, false, false, Tool::length, Tool::zoom, Tool::zoom},
        {3, false, false, false, Tool::length, Tool::window, Tool::pan},
        {4, false, false, false, Tool::browse, Tool::window, Tool::length},
        {5, false, false, false, Tool::browse, Tool::window, std::nullopt},
        {0, false, false, true, Tool::length, Tool::window, Tool::browse},
        {0, false, false, true, Tool::zoom, Tool::window, Tool::zoom},
        {2, false, false, true, Tool::length, Tool::window, Tool::window},
        {4, false, false, true, Tool::browse, Tool::window, Tool::browse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressedTool(c.button, c.control, c.shift, c.tool, c.middle, c.volume), c.expected)
            << "button " << c.button << " control " << c.control << " shift " << c.shift << " volume " << c.volume;
}

/// A 100 × 100 calibrated image (1 mm pixels) on a 116 × 116 canvas, shown current.
class CanvasTools : public testing::Test {
protected:
    CanvasTools() {
        image.width = 100;
        image.height = 100;
        image.columnSpacing = 1;
        image.rowSpacing = 1;
        image.calibrated = true;
        image.values = std::make_shared<const std::vector<float>>(100u * 100u, 1.0f);
        view.size = QSizeF(116, 116);
        view.image = &image;
        view.active = true;
        view.window = {40, 400, false, false};
        plane.key = QStringLiteral("frame#0");
        plane.seriesID = "s";
        plane.width = 100;
        plane.height = 100;
        plane.dx = {1, 0, 0};
        plane.dy = {0, 1, 0};
        view.readyPlane = plane;
    }

    /// The screen point of an image pixel now.
    QPointF at(QPointF pixel) const { return canvasTransform(view, state.pan).map(pixel); }
    /// Handles the event; the finished measurements it leaves are stored as the pane would.
    CanvasToolEffects send(const CanvasEvent& event) {
        const CanvasToolEffects effects = handleCanvasEvent(state, view, event);
        if (effects.saved) view.saved = *effects.saved;
        return effects;
    }
    CanvasToolEffects down(QPointF pixel, int button = 0, int count = 1) {
        return send(e::Down{at(pixel), button, false, false, count});
    }
    CanvasToolEffects drag(QPointF pixel) { return send(e::Drag{at(pixel)}); }
    CanvasToolEffects up(QPointF pixel) { return send(e::Up{at(pixel)}); }
    void stroke(QPointF from, QPointF to) {
        down(from);
        drag((from + to) / 2);
        drag(to);
        up(to);
    }
    void click(QPointF pixel) {
        down(pixel);
        up(pixel);
    }
    const std::vector<DICOMAnnotation>& saved() const { return view.saved; }
    const std::optional<DICOMAnnotation>& pending() const { return state.measurement.pending(); }

    DICOMImage image;
    FindingPlane plane;
    CanvasToolView view;
    CanvasToolState state;
};

TEST_F(CanvasTools, ViewDragsAskThePaneAndTheWorkspace) {
    // Window: 250 points right on a width of 400 doubles it; in 3D the volume renders again.
    view.tool = Tool::window;
    send(e::Down{{10, 60}, 0, false, false, 1});
    EXPECT_EQ(send(e::Drag{{260, 60}}).window, (DICOMWindow{40, 800, false, false}));
    view.mode = DICOMViewMode::volume;
    const CanvasToolEffects windowed = send(e::Drag{{260, 60}});
    EXPECT_TRUE(windowed.render);
    EXPECT_FALSE(windowed.turning);
    send(e::Up{{260, 60}});

    // Zoom: 180 points up from zoom 1 multiplies by e.
    view.mode = DICOMViewMode::original;
    view.tool = Tool::zoom;
    send(e::Down{{58, 200}, 0, false, false, 1});
    EXPECT_NEAR(send(e::Drag{{58, 20}}).zoom.value_or(0), std::numbers::e, 1e-12);
    send(e::Up{{58, 20}});

    // Browse: 12 points down steps two slices; back to 11 nothing; back to 9 one back.
    view.tool = Tool::browse;
    send(e::Down{{58, 58}, 0, false, false, 1});
    EXPECT_EQ(send(e::Drag{{58, 70}}).stepSlices, 2);
    EXPECT_EQ(send(e::Drag{{58, 69}}).stepSlices, 0);
    EXPECT_EQ(send(e::Drag{{58, 67}}).stepSlices, -1);
    const CanvasToolEffects release = send(e::Up{{58, 67}});
    EXPECT_FALSE(release.crosshair);  // a drag, not a click

    // In 3D the length tool rotates: one width to the right is a whole turn.
    view.mode = DICOMViewMode::volume;
    view.tool = Tool::length;
    view.yaw = 0.5;
    send(e::Down{{10, 60}, 0, false, false, 1});
    const CanvasToolEffects turned = send(e::Drag{{126, -5000}});
    ASSERT_TRUE(turned.angles);
    EXPECT_NEAR(turned.angles->yaw, 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(turned.angles->pitch, 1.4);
    EXPECT_TRUE(turned.render);
    EXPECT_TRUE(turned.turning);
    // The turn ends on the still frame; a click without a drag renders nothing.
    const CanvasToolEffects ended = send(e::Up{{126, 60}});
    EXPECT_TRUE(ended.render);
    EXPECT_FALSE(ended.turning);
    EXPECT_TRUE(saved().empty());
    send(e::Down{{10, 60}, 0, false, false, 1});
    EXPECT_FALSE(send(e::Up{{10, 60}}).render);
}

TEST_F(CanvasTools, ClicksPlaceTheCrosshairOnPlanesAndInCompareModeOnly) {
    struct Case {
        Tool tool;
        DICOMViewMode mode;
        bool reslice;
        bool crosshair;
    };
    const Case cases[] = {
        {Tool::browse, DICOMViewMode::mpr, true, true},
        {Tool::browse, DICOMViewMode::original, false, false},
        {Tool::browse, DICOMViewMode::compare, false, true},
        {Tool::crosshair, DICOMViewMode::original, false, true},  // the canvas decides it does nothing
    };
    for (const Case& c : cases) {
        view.tool = c.tool;
        view.mode = c.mode;
        view.reslice = c.reslice;
        down({30, 40});
        const CanvasToolEffects effects = up({30, 40});
        EXPECT_EQ(effects.crosshair.has_value(), c.crosshair) << rawValue(c.tool).toStdString();
        if (effects.crosshair) {
            EXPECT_NEAR(effects.crosshair->x(), 30, 1e-9);
            EXPECT_NEAR(effects.crosshair->y(), 40, 1e-9);
        }
    }
}

TEST_F(CanvasTools, TwoPointToolsFinishAtTheRelease) {
    view.tool = Tool::length;
    const CanvasToolEffects pressed = down({10, 10});
    EXPECT_TRUE(pressed.focus);
    EXPECT_TRUE(pressed.stopCine);
    EXPECT_TRUE(pressed.showOverlays);
    ASSERT_TRUE(pending());
    drag({50, 10});
    EXPECT_EQ(pending()->points, (std::vector<QPointF>{{10, 10}, {50, 10}}));
    up({60, 10});
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(saved().back().caption, QStringLiteral("50.00 мм"));

    // Below the drag threshold a release still finishes; at the press point nothing does.
    const QPointF start = at({20, 70});
    send(e::Down{start, 0, false, false, 1});
    send(e::Up{start + QPointF(2, 0)});
    EXPECT_EQ(saved().size(), 2u);
    click({20, 80});
    EXPECT_EQ(saved().size(), 2u);
    EXPECT_FALSE(pending());

    // Released off the image, the points of the last move stay.
    view.tool = Tool::rectangle;
    down({10, 10});
    drag({30, 30});
    up({500, 500});
    ASSERT_EQ(saved().size(), 3u);
    EXPECT_EQ(saved().back().points, (std::vector<QPointF>{{10, 10}, {30, 30}}));
}

TEST_F(CanvasTools, CobbAndAngleGrowOnePointPerRelease) {
    view.tool = Tool::cobb;
    stroke({10, 10}, {40, 10});
    ASSERT_TRUE(pending());
    EXPECT_EQ(pending()->points.size(), 2u);
    stroke({10, 30}, {40, 40});
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(saved().back().points.size(), 4u);

    // Away from the first one's points, which a click would grab to edit.
    for (const QPointF p : {QPointF(10, 60), QPointF(40, 60), QPointF(10, 80), QPointF(40, 90)}) click(p);
    ASSERT_EQ(saved().size(), 2u);
    EXPECT_EQ(saved().back().caption, saved().front().caption);

    // An angle whose first two points coincide is dropped at the third click.
    view.tool = Tool::angle;
    click({60, 10});
    state.measurement.appendPoint({60, 10}, Tool::angle);
    click({80, 30});
    EXPECT_FALSE(pending());
    EXPECT_EQ(saved().size(), 2u);
    for (const QPointF p : {QPointF(40, 10), QPointF(10, 10), QPointF(10, 40)}) click(p);
    ASSERT_EQ(saved().size(), 3u);
    EXPECT_EQ(saved().back().caption, QStringLiteral("90.0°"));

    // A release off the image adds nothing.
    click({70, 70});
    down({80, 80});
    up({-50, -50});
    EXPECT_EQ(pending()->points.size(), 1u);
}

TEST_F(CanvasTools, PenStrokeCollectsPointsAtLeastAPointApart) {
    view.tool = Tool::pen;
    down({10, 10});
    drag({10.1, 10});  // closer than a screen point
    drag({20, 10});
    drag({30, 15});
    drag({500, 15});  // off the image
    up({30, 15});
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(saved().back().points, (std::vector<QPointF>{{10, 10}, {20, 10}, {30, 15}}));
    EXPECT_TRUE(saved().back().caption.isEmpty());
}

TEST_F(CanvasTools, PressNearASavedPointEditsTheMeasurement) {
    view.tool = Tool::length;
    stroke({10, 10}, {50, 10});
    ASSERT_EQ(saved().size(), 1u);

    // Within 7 points of the end: that end moves; released off the image, the last move stays.
    send(e::Down{at({50, 10}) + QPointF(4, 4), 0, false, false, 1});
    ASSERT_TRUE(state.drag && state.drag->editing);
    EXPECT_EQ(*state.drag->editing, (CanvasDrag::Editing{0, 1}));
    drag({70, 10});
    EXPECT_TRUE(pending()->caption.isEmpty());
    up({500, 10});
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(saved().back().points, (std::vector<QPointF>{{10, 10}, {70, 10}}));
    EXPECT_EQ(saved().back().caption, QStringLiteral("60.00 мм"));
    EXPECT_FALSE(pending());

    // An edit that leaves the measurement incomplete is discarded.
    down({70, 10});
    drag({10, 10});
    up({10, 10});
    EXPECT_EQ(saved().back().points, (std::vector<QPointF>{{10, 10}, {70, 10}}));

    // So is one whose measurement was cleared in between.
    down({70, 10});
    drag({80, 10});
    view.saved.clear();
    up({80, 10});
    EXPECT_TRUE(saved().empty());
    EXPECT_FALSE(pending());

    // Another tool's marks are no handles.
    stroke({10, 10}, {50, 10});
    view.tool = Tool::arrow;
    down({50, 10});
    EXPECT_FALSE(state.drag->editing);
}

TEST_F(CanvasTools, RefusedAndInterruptedMarkingPresses) {
    struct Case {
        const char* name;
        QPointF pixel;
        bool reading, current;
    };
    const Case cases[] = {
        {"off the image", {-10, 50}, false, true},
        {"while loading", {50, 50}, true, true},
        {"old bitmap on screen", {50, 50}, false, false},
    };
    view.tool = Tool::length;
    for (const Case& c : cases) {
        view.reading = c.reading;
        view.current = c.current;
        const CanvasToolEffects effects = down(c.pixel);
        EXPECT_TRUE(effects.focus) << c.name;
        EXPECT_FALSE(effects.showOverlays) << c.name;
        EXPECT_FALSE(state.drag) << c.name;
        EXPECT_FALSE(pending()) << c.name;
    }
    view.reading = false;
    view.current = true;

    // A press with another tool drops a measurement in progress, the context menu too.
    view.tool = Tool::angle;
    click({10, 10});
    ASSERT_TRUE(pending());
    view.tool = Tool::length;
    down({30, 30});
    EXPECT_EQ(pending()->tool, Tool::length);
    send(e::Context{});
    EXPECT_FALSE(pending());
    EXPECT_FALSE(state.drag);
}

TEST_F(CanvasTools, DoubleClickMaximisesExceptWithTheContourTool) {
    view.tool = Tool::length;
    view.maximizable = true;
    down({10, 10});
    const CanvasToolEffects effects = down({10, 10}, 0, 2);
    EXPECT_TRUE(effects.maximize);
    EXPECT_FALSE(pending());
    EXPECT_FALSE(state.drag);
    up({10, 10});
    EXPECT_TRUE(saved().empty());
    EXPECT_FALSE(down({10, 10}, 0, 3).maximize);
    up({10, 10});

    view.tool = Tool::finding;
    click({10, 10});
    ASSERT_TRUE(state.finding.draft());
    const CanvasToolEffects closing = down({60, 60}, 0, 2);
    EXPECT_FALSE(closing.maximize);
    EXPECT_TRUE(closing.closeFinding);
    EXPECT_FALSE(state.drag);
}

TEST_F(CanvasTools, ContourPressesAndReleases) {
    view.tool = Tool::finding;
    click({10, 10});
    click({40, 10});
    ASSERT_TRUE(state.finding.draft());
    EXPECT_EQ(state.finding.draft()->points, (std::vector<QPointF>{{10, 10}, {40, 10}}));
    EXPECT_EQ(state.finding.draft()->plane, plane);

    // Off the image: a notice and no gesture.
    down({-20, 10});
    EXPECT_FALSE(state.drag);
    EXPECT_EQ(state.finding.notice(), finding_text::kOutside);

    // Three vertices, then a click on the first closes.
    click({25, 40});
    EXPECT_FALSE(state.finding.notice());
    down({10, 10});
    EXPECT_TRUE(up({10, 10}).closeFinding);

    // The slice changed between press and release: the draft goes with a notice.
    down({30, 30});
    FindingPlane next = plane;
    next.origin = {0, 0, 2};
    view.readyPlane = next;
    EXPECT_FALSE(up({30, 30}).closeFinding);
    EXPECT_FALSE(state.finding.draft());
    EXPECT_EQ(state.finding.notice(), finding_text::kSliceChanged);

    // No ready plane: the press does nothing.
    view.readyPlane.reset();
    down({30, 30});
    EXPECT_FALSE(state.drag);

    // Resetting ends a contour gesture in progress.
    view.readyPlane = plane;
    down({30, 30});
    send(e::CancelFinding{});
    EXPECT_FALSE(state.drag);
    EXPECT_FALSE(state.finding.notice());
}

TEST_F(CanvasTools, DirectCommands) {
    state.pan = {5, 5};
    const CanvasToolEffects tool = send(e::Tool{Tool::cobb});
    EXPECT_TRUE(tool.focus);
    EXPECT_EQ(tool.assign, Tool::cobb);

    EXPECT_EQ(send(e::Slices{-3}).stepSlices, -3);
    EXPECT_EQ(send(e::Series{1}).stepSeries, 1);
    const CanvasToolEffects fit = send(e::Fit{});
    EXPECT_EQ(fit.zoom, 1.0);
    EXPECT_EQ(state.pan, QPointF(0, 0));
    EXPECT_TRUE(send(e::Undo{}).undo);
    EXPECT_TRUE(send(e::Clear{}).clear);
    EXPECT_TRUE(send(e::Reset{}).resetView);
    EXPECT_EQ(send(e::Magnify{2, {58, 58}}).zoom, 2.0);
    EXPECT_FALSE(send(e::Magnify{std::nan(""), {58, 58}}).zoom);
    EXPECT_FALSE(send(e::Magnify{0, {58, 58}}).zoom);

    // In 3D the wheel zooms about the centre.
    view.mode = DICOMViewMode::volume;
    const CanvasToolEffects wheel = send(e::Slices{3});
    EXPECT_NEAR(wheel.zoom.value_or(0), std::exp(-0.3), 1e-12);
    EXPECT_EQ(wheel.stepSlices, 0);

    // The pointer is followed only while overlays are shown or something is being placed.
    view.mode = DICOMViewMode::original;
    view.showOverlays = false;
    send(e::Hover{at({20, 20})});
    EXPECT_FALSE(state.cursor);
    view.showOverlays = true;
    send(e::Hover{at({20, 20})});
    ASSERT_TRUE(state.cursor);
    EXPECT_NEAR(state.cursor->x(), 20, 1e-9);
    send(e::Hover{});
    EXPECT_FALSE(state.cursor);

    // A canvas that takes no input, or has no size, drops every event (except in 3D).
    view.interactive = false;
    EXPECT_EQ(send(e::Undo{}), CanvasToolEffects{});
    view.mode = DICOMViewMode::volume;
    EXPECT_TRUE(send(e::Undo{}).undo);
    view.size = QSizeF(0, 100);
    EXPECT_EQ(send(e::Undo{}), CanvasToolEffects{});
}

}  // namespace
}  // namespace varnholt
