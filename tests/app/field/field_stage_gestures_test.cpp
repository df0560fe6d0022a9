// The scene's gestures on the stage: a drag turns the field, moves the probe or the cut
// within the range radius, pinch and wheel zoom within 0.45 … 3; and the rig placed for
// the state: its scale, its focus in atlas display, the probe, hidden until its render.
#include <cmath>
#include <vector>

#include "field/field_stage_gestures.h"
#include "field_stage_fixture.h"

namespace varnholt::test {
namespace {

const QSizeF kView{400, 300};

using FieldStageGestures = FieldStageTest;

TEST_F(FieldStageGestures, ADragTurnsTheField0011RadianPerPoint) {
    make();
    stage->viewFromBehind();
    stage->drag({10, 0}, kView);
    const FieldQuaternion turned = FieldQuaternion::rotation(0.11f, {0, 1, 0});
    expectNear(stage->view().rotation, turned);
    stage->drag({10, -20}, kView);  // 20 points up from there
    expectNear(stage->view().rotation, FieldQuaternion::rotation(-0.22f, {1, 0, 0}) * turned);
    stage->endDrag();
    EXPECT_EQ(stage->view().lastTranslation, QPointF());

    // A product without length has no orientation left: the identity.
    FieldViewState view = stage->view();
    view.rotation = {0, 0, 0, 0};
    stage->setView(view);
    stage->drag({3, 4}, kView);
    EXPECT_EQ(stage->view().rotation, FieldQuaternion::identity());
}

TEST_F(FieldStageGestures, TheProbeMovesInViewSpaceAndStaysInsideTheRangeRadius) {
    struct Case {
        const char* name;
        FieldMode scope;
        QPointF drag;
        QSizeF size;
        FieldVector cursor;
    };
    // Seen from behind at zoom 1: right is field +x, up is field +y. In the study at 54 mm
    // a point moves 2.5 × 54 / min(width, height) mm.
    const std::vector<Case> cases = {
        {"a small step right", FieldMode::study, {2, 0}, {400, 300}, {0.9f, 0, 0}},
        {"a small step up", FieldMode::study, {0, -2}, {400, 300}, {0, 0.9f, 0}},
        {"a view of zero width divides by one", FieldMode::study, {0.1, 0}, {0, 300}, {13.5f, 0, 0}},
        {"far in the study: ±54", FieldMode::study, {5000, 5000}, {400, 300}, {54, -54, 0}},
        {"far in the atlas: ±130", FieldMode::atlas, {-5000, 5000}, {400, 300}, {-130, -130, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        stage->switchMode(c.scope);
        stage->chooseAction(FieldAction::probe);
        stage->viewFromBehind();
        stage->drag(c.drag, c.size);
        EXPECT_NEAR(stage->view().cursor.x, c.cursor.x, 1e-4);
        EXPECT_NEAR(stage->view().cursor.y, c.cursor.y, 1e-4);
        EXPECT_NEAR(stage->view().cursor.z, c.cursor.z, 1e-4);
    }
    // Whatever the turn, the probe stays in the cube of ±130 in the atlas scope.
    make();
    stage->chooseAction(FieldAction::probe);
    for (int step = 1; step <= 40; ++step) {
        FieldViewState view = stage->view();
        view.rotation = FieldQuaternion::rotation(0.3f * step, FieldVector{1, 2, 3} / std::sqrt(14.0f));
        stage->setView(view);
        stage->drag({step * 900.0, -step * 700.0}, kView);
        for (float component : {stage->view().cursor.x, stage->view().cursor.y, stage->view().cursor.z}) {
            EXPECT_LE(std::abs(component), 130);
        }
    }
}

TEST_F(FieldStageGestures, TheCutMovesWithinTheRangeRadiusAndANonNumberGivesItsLowerEnd) {
    struct Case {
        const char* name;
        FieldMode scope;
        double radius;
        double dy;
        double depth;
    };
    const std::vector<Case> cases = {
        {"ten points up", FieldMode::study, 54, -10, 2.2},
        {"far up in the study", FieldMode::study, 54, -1000, 54},
        {"far down in the study", FieldMode::study, 30, 1000, -30},
        {"far up in the atlas", FieldMode::atlas, 54, -5000, 130},
        {"far down in the atlas", FieldMode::atlas, 54, 5000, -130},
        {"not a number", FieldMode::study, 54, NAN, -54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        stage->switchMode(c.scope);
        FieldSettings settings = stage->settings();
        settings.radius = c.radius;
        stage->setSettings(settings);
        stage->chooseAction(FieldAction::cut);
        stage->drag({0, c.dy}, kView);
        EXPECT_NEAR(stage->settings().depth, c.depth, 1e-5);
    }
}

TEST_F(FieldStageGestures, PinchAndWheelZoomWithinTheirRange) {
    make();
    struct Pinch {
        double magnification, zoom;
    };
    // One pinch from zoom 1: it scales the zoom it started at and follows the fingers back.
    for (const Pinch& p : std::vector<Pinch>{{2, 2}, {10, 3}, {0.5, 0.5}, {0.01, 0.45}, {1.2, 1.2}, {NAN, 1.2}}) {
        SCOPED_TRACE(p.magnification);
        stage->magnify(p.magnification);
        EXPECT_DOUBLE_EQ(stage->view().zoom, p.zoom);
    }
    stage->endMagnify();
    EXPECT_FALSE(stage->view().zoomOrigin);
    stage->magnify(2);  // the next pinch starts from 1.2
    EXPECT_DOUBLE_EQ(stage->view().zoom, 2.4);
    stage->endMagnify();

    struct Wheel {
        double start, step, zoom;
    };
    // The steps of the scrolls themselves: field_wheel_test.cpp.
    const std::vector<Wheel> wheels = {
        {1, 0.2, std::exp(0.2)},
        {2, -0.1, 2 * std::exp(-0.1)},
        {2.9, 1, 3},
        {0.5, -1, 0.45},
        {3, 0.2, 3},
        {0.45, -0.2, 0.45},
        {1.5, NAN, 1.5},
    };
    for (const Wheel& w : wheels) {
        SCOPED_TRACE(w.step);
        stage->setZoom(w.start);
        stage->wheel(w.step);
        EXPECT_DOUBLE_EQ(stage->view().zoom, w.zoom);
    }
    for (double asked : {0.1, 7.0}) {
        stage->setZoom(asked);
        EXPECT_DOUBLE_EQ(stage->view().zoom, asked < 1 ? 0.45 : 3.0);
    }
}

TEST_F(FieldStageGestures, TheRigIsScaledFocusedAndShownOnlyForTheRequestItHolds) {
    FieldStageInputs inputs = ballInputs();
    make(inputs);
    // Before any render: the settings' radius, no focus offset, hidden.
    stage->setZoom(2);
    EXPECT_FLOAT_EQ(stage->sceneScale(), 0.106f * 1000 / 54 * 2);
    EXPECT_EQ(stage->focusOffset(), FieldVector{});
    EXPECT_FALSE(stage->rig().root().isEnabled());

    // Atlas display: 125 mm across the half-width, turned and zoomed about a point a
    // little below and behind the centre, which stays at the scene origin.
    open(inputs);
    ASSERT_TRUE(rendered());
    stage->setZoom(1.5);
    const float scale = 0.106f * 1000 / 125 * 1.5f;
    EXPECT_FLOAT_EQ(stage->sceneScale(), scale);
    EXPECT_EQ(stage->focusOffset(), (FieldVector{0, -0.018f, 0.017f}));
    const FieldVector held = stage->view().rotation.rotate(stage->focusOffset()) * scale;
    const QVector3D origin = stage->rig().root().transform().translation + QVector3D(held.x, held.y, held.z);
    EXPECT_NEAR(origin.length(), 0, 1e-7);
    EXPECT_TRUE(stage->rig().root().isEnabled());
    EXPECT_FALSE(stage->rig().probe().isEnabled());

    // The probe shows with the tool in the probe action.
    stage->chooseAction(FieldAction::probe);
    EXPECT_TRUE(stage->rig().probe().isEnabled());
    EXPECT_EQ(stage->rig().tool(), SurgicalTool::probe);

    // A newer request hides the field until it is rendered.
    stage->switchMode(FieldMode::study);
    EXPECT_FALSE(stage->rig().root().isEnabled());
    ASSERT_TRUE(rendered());
    EXPECT_TRUE(stage->rig().root().isEnabled());
    EXPECT_FLOAT_EQ(stage->sceneScale(), 0.106f * 1000 / 54);
    EXPECT_EQ(stage->focusOffset(), FieldVector{});
}

}  // namespace
}  // namespace varnholt::test
