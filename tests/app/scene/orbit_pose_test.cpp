// Where the orbit gestures put a camera: turns round the target at a kept distance with no
// flip at the poles, the wheel's steps and limits, and pans under which the target's
// point follows the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "scene/orbit_pose.h"
#include "scene/scene_camera.h"

namespace varnholt::scene {
namespace {

constexpr float kDistance = 2;
const QVector3D kTarget(0.3f, -0.2f, 1.5f);
constexpr float kTolerance = 1e-4f;

/// A camera `kDistance` from kTarget along `direction`, turned by `rotation` (which looks
/// at the target from there).
OrbitPose poseAt(const QVector3D& direction, const QQuaternion& rotation) {
    return {{kTarget + direction * kDistance, rotation}, kTarget};
}
OrbitPose front() { return poseAt({0, 0, 1}, {}); }
/// Straight above the target, rotated −90° about x: it looks down with −z up in the view.
OrbitPose above() { return poseAt({0, 1, 0}, QQuaternion::fromEulerAngles(-90, 0, 0)); }
OrbitPose behind() { return poseAt({0, 0, -1}, QQuaternion::fromEulerAngles(0, 180, 0)); }
/// In front of the target pitched by `degrees` about x, up and over past the top.
OrbitPose raised(float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180;
    return poseAt({0, std::sin(radians), std::cos(radians)}, QQuaternion::fromAxisAndAngle(1, 0, 0, -degrees));
}

::testing::AssertionResult near(const QVector3D& got, const QVector3D& expected) {
    if ((got - expected).length() <= kTolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x() << ", " << got.y() << ", " << got.z() << "), expected ("
                                         << expected.x() << ", " << expected.y() << ", " << expected.z() << ")";
}

QVector3D forwardOf(const OrbitPose& pose) { return pose.camera.rotation.rotatedVector({0, 0, -1}); }
QVector3D rightOf(const OrbitPose& pose) { return pose.camera.rotation.rotatedVector({1, 0, 0}); }
QVector3D upOf(const OrbitPose& pose) { return pose.camera.rotation.rotatedVector({0, 1, 0}); }

struct OrbitCase {
    const char* name;
    OrbitPose (*start)();
    QPointF drag;
    QVector3D direction;  ///< from the target to the camera afterwards
    QVector3D up;         ///< the camera's up afterwards
};

const float kHalf = std::numbers::sqrt2_v<float> / 2;

const OrbitCase kOrbitCases[] = {
    {"RightDragTakesTheCameraLeft", front, {180, 0}, {-1, 0, 0}, {0, 1, 0}},
    {"LeftDragTakesTheCameraRight", front, {-90, 0}, {kHalf, 0, kHalf}, {0, 1, 0}},
    {"DownDragRaisesTheCamera", front, {0, 90}, {0, kHalf, kHalf}, {0, kHalf, -kHalf}},
    {"UpDragLowersTheCamera", front, {0, -90}, {0, -kHalf, kHalf}, {0, kHalf, kHalf}},
    {"RiseStopsStraightAbove", front, {0, 400}, {0, 1, 0}, {0, 0, -1}},
    {"FallStopsStraightBelow", front, {0, -400}, {0, -1, 0}, {0, 0, 1}},
    {"DiagonalDragTurnsBothWays", front, {-180, 90}, {kHalf, kHalf, 0}, {-kHalf, kHalf, 0}},
    {"FromBehindARightDragStillTurnsTheSceneRight", behind, {180, 0}, {1, 0, 0}, {0, 1, 0}},
    {"AboveRisingFurtherDoesNothing", above, {0, 50}, {0, 1, 0}, {0, 0, -1}},
    {"AboveASideDragSpinsTheViewInPlace", above, {180, 0}, {0, 1, 0}, {1, 0, 0}},
    {"AboveAnUpDragComesDownTowardsTheBottomOfTheView", above, {0, -90}, {0, kHalf, kHalf}, {0, kHalf, -kHalf}},
    {"AboveDownToTheFront", above, {0, -180}, {0, 0, 1}, {0, 1, 0}},
};

void PrintTo(const OrbitCase& c, std::ostream* out) { *out << c.name; }

class Orbit : public ::testing::TestWithParam<OrbitCase> {};

TEST_P(Orbit, TurnsRoundTheTargetLookingAtIt) {
    const OrbitCase& c = GetParam();
    const OrbitPose turned = orbited(c.start(), c.drag);
    EXPECT_EQ(turned.target, kTarget);
    EXPECT_TRUE(near(turned.camera.translation, kTarget + c.direction * kDistance));
    EXPECT_TRUE(near(forwardOf(turned), -c.direction));
    EXPECT_TRUE(near(upOf(turned), c.up));
}

INSTANTIATE_TEST_SUITE_P(Table, Orbit, ::testing::ValuesIn(kOrbitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrbitPose, ElevationOfTheSixSides) {
    EXPECT_NEAR(front().elevation(), 0, kTolerance);
    EXPECT_NEAR(behind().elevation(), 0, kTolerance);
    EXPECT_NEAR(above().elevation(), 90, 1e-3f);
    EXPECT_NEAR(poseAt({0, -1, 0}, QQuaternion::fromEulerAngles(90, 0, 0)).elevation(), -90, 1e-3f);
    EXPECT_NEAR(poseAt({1, 0, 0}, QQuaternion::fromEulerAngles(0, 90, 0)).elevation(), 0, kTolerance);
    EXPECT_NEAR(raised(30).elevation(), 30, 1e-3f);
    EXPECT_NEAR(raised(120).elevation(), 120, 1e-3f);  // over the top, its up pointing down
}

TEST(OrbitPose, ManyDragsKeepTheDistanceTheAimAndTheHorizon) {
    OrbitPose pose = above();
    for (int step = 0; step < 400; ++step) {
        const QPointF drag(std::sin(step * 0.37) * 40, std::cos(step * 0.23) * 60);
        pose = orbited(pose, drag);
        ASSERT_NEAR(pose.distance(), kDistance, kTolerance) << step;
        ASSERT_TRUE(near(forwardOf(pose), (kTarget - pose.camera.translation) / kDistance)) << step;
        ASSERT_NEAR(rightOf(pose).y(), 0, kTolerance) << step;  // no roll creeps in
        ASSERT_GE(upOf(pose).y(), -kTolerance) << step;         // never upside down
    }
}

TEST(OrbitPose, ACameraTurnedOverOnlyTurnsBack) {
    // Past the top: rising further would turn it over more.
    const OrbitPose over = raised(120);
    EXPECT_TRUE(near(orbited(over, {0, 60}).camera.translation, over.camera.translation));
    EXPECT_NEAR(orbited(over, {0, -60}).elevation(), 90, 1e-3f);
}

TEST(OrbitPose, ACameraNotAimedAtTheTargetKeepsItsOffset) {
    // Looking straight ahead from beside the target: a half turn puts it on the far side,
    // beside the target the other way and still looking ahead of itself.
    const OrbitPose aside{{kTarget + QVector3D(1, 0, 0), {}}, kTarget};
    const OrbitPose turned = orbited(aside, {360, 0});
    EXPECT_TRUE(near(turned.camera.translation, kTarget + QVector3D(-1, 0, 0)));
    EXPECT_TRUE(near(forwardOf(turned), {0, 0, 1}));
}

struct DollyCase {
    const char* name;
    double steps;
    float distance;
};

const DollyCase kDollyCases[] = {
    {"NotchForwardComesNearer", 1, kDistance / kDollyFactorPerStep},
    {"NotchBackGoesAway", -1, kDistance* kDollyFactorPerStep},
    {"HalfNotch", 0.5, kDistance / std::sqrt(kDollyFactorPerStep)},
    {"ThreeNotchesAtOnce", 3, kDistance / std::pow(kDollyFactorPerStep, 3.0f)},
    {"NoStep", 0, kDistance},
    {"StopsAtTheNearest", 100, 0.5f},
    {"StopsAtTheFarthest", -100, 5},
};

void PrintTo(const DollyCase& c, std::ostream* out) { *out << c.name; }

class Dolly : public ::testing::TestWithParam<DollyCase> {};

TEST_P(Dolly, MovesAlongTheLineToTheTarget) {
    for (OrbitPose (*start)() : {front, above}) {
        const OrbitPose pose = start();
        const OrbitPose moved = dollied(pose, GetParam().steps, 0.5f, 5);
        EXPECT_NEAR(moved.distance(), GetParam().distance, kTolerance);
        EXPECT_TRUE(
            near((moved.camera.translation - kTarget).normalized(), (pose.camera.translation - kTarget) / kDistance));
        EXPECT_EQ(moved.camera.rotation, pose.camera.rotation);
        EXPECT_EQ(moved.target, kTarget);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Dolly, ::testing::ValuesIn(kDollyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrbitPose, DollyLeavesACameraAtTheTarget) {
    const OrbitPose there{{kTarget, {}}, kTarget};
    EXPECT_EQ(dollied(there, 2, 0.5f, 5), there);
}

struct PanCase {
    const char* name;
    OrbitPose (*start)();
    QPointF drag;
};

const PanCase kPanCases[] = {
    {"Right", front, {12, 0}},      {"Down", front, {0, 7}},          {"Diagonal", front, {-20, 15}},
    {"FromAbove", above, {12, -9}}, {"FromBehind", behind, {-5, 30}},
};

void PrintTo(const PanCase& c, std::ostream* out) { *out << c.name; }

class Pan : public ::testing::TestWithParam<PanCase> {};

TEST_P(Pan, TheTargetFollowsThePointer) {
    const PerspectiveCamera camera{40, 0.01f, 100};
    const QSizeF view(320, 200);
    const OrbitPose pose = GetParam().start();
    const OrbitPose moved = panned(pose, GetParam().drag, camera.verticalFieldOfView, view.height());
    // The same world point, where the target was, now lies the drag further on in the view.
    const QPointF before = projectToView(pose.camera.matrix(), camera, view, kTarget);
    const QPointF after = projectToView(moved.camera.matrix(), camera, view, kTarget);
    EXPECT_NEAR(after.x() - before.x(), GetParam().drag.x(), 1e-2);
    EXPECT_NEAR(after.y() - before.y(), GetParam().drag.y(), 1e-2);
    // Camera and target moved together, and the camera did not turn.
    EXPECT_TRUE(near(moved.camera.translation - moved.target, pose.camera.translation - pose.target));
    EXPECT_EQ(moved.camera.rotation, pose.camera.rotation);
}

INSTANTIATE_TEST_SUITE_P(Table, Pan, ::testing::ValuesIn(kPanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrbitPose, PanInAViewOfNoHeightDoesNothing) { EXPECT_EQ(panned(front(), {10, 10}, 40, 0), front()); }

}  // namespace
}  // namespace varnholt::scene
