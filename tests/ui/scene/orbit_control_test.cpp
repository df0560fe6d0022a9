// The orbit control on a scene view on a real display: which pointer gestures turn, pan
// or leave the camera, which of them stay taps, the wheel's steps and limits, redraws, and
// a view with no control or none set on a target.
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/orbit_control.h"
#include "scene/orbit_pose.h"
#include "scene/scene_primitives.h"
#include "scene/scene_view.h"
#include "spin_until.h"

namespace varnholt::scene {
namespace {

const QVector3D kEye(0, 0, 2);
constexpr float kTolerance = 1e-4f;

/// A camera at kEye looking at the origin and a square there to look at.
std::unique_ptr<Entity> stage() {
    auto root = std::make_unique<Entity>("root");
    Entity& camera = root->addChild(std::make_unique<Entity>("camera"));
    camera.setCamera(PerspectiveCamera{40, 0.01f, 20});
    camera.setTransform({kEye, lookAtRotation(kEye, {0, 0, 0}, {0, 1, 0})});
    UnlitMaterial material;
    material.color = {0.2f, 0.7f, 0.3f};
    root->addChild(std::make_unique<Entity>("square")).setModel(Model{makeBox("square", 0.5f, 0.5f, 0.01f), material});
    return root;
}

enum class Fitting { noControl, controlWithoutTarget, control };

class OrbitControlTest : public ::testing::Test {
protected:
    void show(Fitting fitting) {
        view.resize(160, 120);
        view.setContent(stage());
        if (fitting != Fitting::noControl) control = new OrbitControl(view);
        if (fitting == Fitting::control) control->reset({0, 0, 0});
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    Entity& camera() { return *view.content()->find("camera"); }

    void mouse(QEvent::Type type, Qt::MouseButton button, const QPointF& at) {
        if (type == QEvent::MouseButtonPress) held |= button;
        if (type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(button);
        QMouseEvent event(type, at, view.mapToGlobal(at), button, held, {});
        QCoreApplication::sendEvent(&view, &event);
    }

    void wheel(int notches) {
        const QPointF at(80, 60);
        QWheelEvent event(at, view.mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, {}, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&view, &event);
    }

    SceneView view;
    OrbitControl* control = nullptr;  ///< the view's
    Qt::MouseButtons held;
};

struct Pointer {
    QEvent::Type type;
    Qt::MouseButton button;
    QPointF at;
};

enum class Outcome { still, orbited, panned };

struct GestureCase {
    const char* name;
    std::vector<Pointer> events;
    int taps;
    Outcome outcome;  ///< with a control set on a target
};

const QPointF kPress(50, 40);
const GestureCase kGestureCases[] = {
    {"Click",
     {{QEvent::MouseButtonPress, Qt::LeftButton, kPress}, {QEvent::MouseButtonRelease, Qt::LeftButton, kPress}},
     1,
     Outcome::still},
    {"WobbleUnderAPointIsStillAClick",
     {{QEvent::MouseButtonPress, Qt::LeftButton, kPress},
      {QEvent::MouseMove, Qt::NoButton, kPress + QPointF(0.6, 0.6)},
      {QEvent::MouseButtonRelease, Qt::LeftButton, kPress + QPointF(0.6, 0.6)}},
     1,
     Outcome::still},
    {"LeftDrag",
     {{QEvent::MouseButtonPress, Qt::LeftButton, kPress},
      {QEvent::MouseMove, Qt::NoButton, kPress + QPointF(20, 5)},
      {QEvent::MouseMove, Qt::NoButton, kPress + QPointF(40, 10)},
      {QEvent::MouseButtonRelease, Qt::LeftButton, kPress + QPointF(40, 10)}},
     0,
     Outcome::orbited},
    {"LeftReleaseAwayFromThePress",
     {{QEvent::MouseButtonPress, Qt::LeftButton, kPress},
      {QEvent::MouseButtonRelease, Qt::LeftButton, kPress + QPointF(0, 30)}},
     0,
     Outcome::orbited},
    {"RightDrag",
     {{QEvent::MouseButtonPress, Qt::RightButton, kPress},
      {QEvent::MouseMove, Qt::NoButton, kPress + QPointF(30, -10)},
      {QEvent::MouseButtonRelease, Qt::RightButton, kPress + QPointF(30, -10)}},
     0,
     Outcome::panned},
    {"RightClick",
     {{QEvent::MouseButtonPress, Qt::RightButton, kPress}, {QEvent::MouseButtonRelease, Qt::RightButton, kPress}},
     0,
     Outcome::still},
    {"MiddleDrag",
     {{QEvent::MouseButtonPress, Qt::MiddleButton, kPress},
      {QEvent::MouseMove, Qt::NoButton, kPress + QPointF(30, 10)},
      {QEvent::MouseButtonRelease, Qt::MiddleButton, kPress + QPointF(30, 10)}},
     0,
     Outcome::still},
};

void PrintTo(const GestureCase& c, std::ostream* out) { *out << c.name; }

class OrbitGestures : public OrbitControlTest, public ::testing::WithParamInterface<GestureCase> {
protected:
    void play() {
        for (const Pointer& pointer : GetParam().events) mouse(pointer.type, pointer.button, pointer.at);
    }
};

TEST_P(OrbitGestures, MoveTheCameraAsTheGestureSays) {
    show(Fitting::control);
    const Transform start = camera().transform();
    QSignalSpy taps(&view, &SceneView::tapped);
    play();
    EXPECT_EQ(taps.count(), GetParam().taps);
    const Transform& now = camera().transform();
    const QVector3D target = *control->target();
    switch (GetParam().outcome) {
        case Outcome::still:
            EXPECT_EQ(now, start);
            EXPECT_EQ(target, QVector3D(0, 0, 0));
            break;
        case Outcome::orbited:
            EXPECT_NE(now.rotation, start.rotation);
            EXPECT_NEAR(now.translation.length(), kEye.length(), kTolerance);
            EXPECT_EQ(target, QVector3D(0, 0, 0));
            break;
        case Outcome::panned:
            EXPECT_EQ(now.rotation, start.rotation);
            EXPECT_NE(now.translation, start.translation);
            EXPECT_LT((now.translation - target - kEye).length(), kTolerance);  // moved together
            break;
    }
}

TEST_P(OrbitGestures, WithoutAControlOnATargetNothingMoves) {
    for (Fitting fitting : {Fitting::noControl, Fitting::controlWithoutTarget}) {
        SCOPED_TRACE(fitting == Fitting::noControl ? "no control" : "no target");
        show(fitting);
        QSignalSpy taps(&view, &SceneView::tapped);
        play();
        EXPECT_EQ(taps.count(), GetParam().taps);
        wheel(1);
        EXPECT_EQ(camera().transform(), Transform({kEye, lookAtRotation(kEye, {0, 0, 0}, {0, 1, 0})}));
        delete control;
        control = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OrbitGestures, ::testing::ValuesIn(kGestureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrbitControlTest, WheelDolliesWithinItsLimits) {
    show(Fitting::control);
    const QQuaternion rotation = camera().transform().rotation;
    wheel(1);
    EXPECT_NEAR(camera().transform().translation.z(), kEye.z() / kDollyFactorPerStep, kTolerance);
    wheel(-2);
    EXPECT_NEAR(camera().transform().translation.z(), kEye.z() * kDollyFactorPerStep, kTolerance);
    wheel(100);
    EXPECT_NEAR(camera().transform().translation.z(), kEye.z() * OrbitControl::kNearestPart, kTolerance);
    wheel(-200);
    EXPECT_NEAR(camera().transform().translation.z(), kEye.z() * OrbitControl::kFarthestPart, kTolerance);
    EXPECT_EQ(camera().transform().rotation, rotation);
}

TEST_F(OrbitControlTest, ADragRedrawsTheView) {
    show(Fitting::control);
    QSignalSpy frames(&view, &QOpenGLWidget::frameSwapped);
    QTest::qWait(200);  // the frames of showing the view
    frames.clear();
    mouse(QEvent::MouseButtonPress, Qt::RightButton, kPress);
    mouse(QEvent::MouseMove, Qt::NoButton, kPress + QPointF(30, 0));
    EXPECT_TRUE(test::spinUntil([&] { return frames.count() > 0; }, 5000));
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, kPress + QPointF(30, 0));
}

TEST_F(OrbitControlTest, ResetTakesANewTargetAndEndsTheGestureUnderWay) {
    show(Fitting::control);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, kPress);
    mouse(QEvent::MouseMove, Qt::NoButton, kPress + QPointF(20, 0));
    // The content is rebuilt under the pointer: a camera elsewhere, a target beside it.
    view.setContent(stage());
    const QVector3D target(1, 0, 0);
    camera().transform() = {target + kEye, QQuaternion()};
    control->reset(target);
    mouse(QEvent::MouseMove, Qt::NoButton, kPress + QPointF(60, 0));
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, kPress + QPointF(60, 0));
    EXPECT_EQ(camera().transform().translation, target + kEye);

    mouse(QEvent::MouseButtonPress, Qt::LeftButton, kPress);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, kPress + QPointF(180, 0));  // a quarter turn
    EXPECT_LT((camera().transform().translation - (target + QVector3D(-2, 0, 0))).length(), kTolerance);
    // The wheel's limits follow the distance at the reset.
    wheel(100);
    EXPECT_NEAR((camera().transform().translation - target).length(), 2 * OrbitControl::kNearestPart, kTolerance);
}

}  // namespace
}  // namespace varnholt::scene
