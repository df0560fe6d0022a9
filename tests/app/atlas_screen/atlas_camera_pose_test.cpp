// Where the atlas camera starts for each direction: on the named side of the framing
// centre at 3.4 radii, looking at it, with the head up in the four side views, the back up
// seen from above and the front up seen from below.
#include <gtest/gtest.h>

#include "atlas_screen/atlas_camera_pose.h"
#include "support/qt_vector_near.h"

namespace varnholt {
namespace {

using test::expectNear;

TEST(AtlasCameraPose, EachDirectionLooksAtTheCentreFromItsSide) {
    // Scene frame: x to the patient's left, y to the head, z to the front.
    struct Case {
        AtlasProjection projection;
        QVector3D side;  ///< from the centre towards the camera
        QVector3D up;    ///< the view's up, in the scene
    };
    const Case cases[] = {
        {AtlasProjection::posterior, {0, 0, -1}, {0, 1, 0}}, {AtlasProjection::anterior, {0, 0, 1}, {0, 1, 0}},
        {AtlasProjection::right, {1, 0, 0}, {0, 1, 0}},      {AtlasProjection::left, {-1, 0, 0}, {0, 1, 0}},
        {AtlasProjection::superior, {0, 1, 0}, {0, 0, -1}},  {AtlasProjection::inferior, {0, -1, 0}, {0, 0, 1}},
    };
    const QVector3D center(0.01f, 1.02f, -0.03f);
    const float extent = 0.07f;
    for (const Case& c : cases) {
        const char* name = rawValue(c.projection).data();
        SCOPED_TRACE(name);
        expectNear(atlasViewDirection(c.projection), c.side, 1e-5f);
        const scene::Transform pose = atlasCameraPose(c.projection, center, extent);
        expectNear(pose.translation, center + c.side * 0.238f, 1e-5f);
        // The camera looks along its own −z axis with +y up.
        expectNear(pose.rotation.rotatedVector({0, 0, -1}), -c.side, 1e-5f);
        expectNear(pose.rotation.rotatedVector({0, 1, 0}), c.up, 1e-5f);
        EXPECT_NEAR(pose.rotation.length(), 1, 1e-6f) << name;
        EXPECT_EQ(pose.scale, QVector3D(1, 1, 1)) << name;
    }
}

TEST(AtlasCameraPose, FromAboveAnEmptySceneStandsAtALittleOverAThirdOfAMetre) {
    const scene::Transform pose = atlasCameraPose(AtlasProjection::superior, {0, 0, 0}, 0.1f);
    expectNear(pose.translation, {0, 0.34f, 0}, 1e-5f);
    const QQuaternion expected = QQuaternion::fromAxisAndAngle(1, 0, 0, -90);
    EXPECT_NEAR(std::abs(QQuaternion::dotProduct(pose.rotation, expected)), 1, 1e-6f);
}

}  // namespace
}  // namespace varnholt
