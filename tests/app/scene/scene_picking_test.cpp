#include <gtest/gtest.h>

#include "scene/scene_picking.h"
#include "scene/scene_primitives.h"

namespace varnholt::scene {
namespace {

// A field like the operative one: a root that zooms, a marker with a collision sphere of
// 0.012 around a drawn sphere of 0.003, and an anatomy plate behind it.
class ScenePickingTest : public ::testing::Test {
protected:
    ScenePickingTest() : root("fieldRoot") {
        marker = &root.addChild(std::make_unique<Entity>("trainingTarget"));
        marker->setModel(Model{makeSphere("trainingTarget", 0.003f), UnlitMaterial{{0.4f, 0.9f, 0.8f}, {}, 0.7f}});
        marker->setCollision(CollisionSphere{0.012f});
        marker->transform().translation = {0.02f, 0, 0.02f};
        plate = &root.addChild(std::make_unique<Entity>("skin_layer"));
        plate->setModel(Model{makeBox("skin_layer", 0.1f, 0.1f, 0.002f), PbrMaterial{}});
    }

    /// A ray straight down −z through (x, y), from z = 1.
    static Ray down(float x, float y) { return {{x, y, 1}, {0, 0, -1}}; }

    Entity root;
    Entity* marker = nullptr;
    Entity* plate = nullptr;
};

TEST_F(ScenePickingTest, CollisionSpheresAreHitOutToTheirRadius) {
    const auto hit = pick(root, down(0.02f + 0.011f, 0), PickTarget::collisionShapes);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, marker);
    EXPECT_FALSE(pick(root, down(0.02f + 0.013f, 0), PickTarget::collisionShapes));
    // Entities without a collision shape are never hit this way.
    EXPECT_FALSE(pick(root, down(-0.03f, 0), PickTarget::collisionShapes));
}

TEST_F(ScenePickingTest, TheCollisionRadiusFollowsTheZoomOfTheRoot) {
    root.transform().scale = {2, 2, 2};  // the marker now sits at x = 0.04 with radius 0.024
    EXPECT_TRUE(pick(root, down(0.04f + 0.023f, 0), PickTarget::collisionShapes));
    EXPECT_FALSE(pick(root, down(0.04f + 0.025f, 0), PickTarget::collisionShapes));
    root.transform().scale = {0.5f, 0.5f, 0.5f};
    EXPECT_TRUE(pick(root, down(0.01f + 0.0059f, 0), PickTarget::collisionShapes));
    EXPECT_FALSE(pick(root, down(0.01f + 0.0061f, 0), PickTarget::collisionShapes));
}

TEST_F(ScenePickingTest, ADisabledEntityOrAncestorIsNeverHit) {
    marker->setEnabled(false);
    EXPECT_FALSE(pick(root, down(0.02f, 0), PickTarget::collisionShapes));
    const auto meshHit = pick(root, down(0.02f, 0), PickTarget::meshes);
    ASSERT_TRUE(meshHit);
    EXPECT_EQ(meshHit->entity, plate);

    marker->setEnabled(true);
    root.setEnabled(false);
    EXPECT_FALSE(pick(root, down(0.02f, 0), PickTarget::collisionShapes));
    EXPECT_FALSE(pick(root, down(0.02f, 0), PickTarget::meshes));
}

TEST_F(ScenePickingTest, MeshesGiveTheNearestTriangleFromEitherSide) {
    const auto front = pick(root, down(0.02f, 0), PickTarget::meshes);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->entity, marker);  // the marker lies in front of the plate
    EXPECT_NEAR(front->point.z(), 0.023f, 1e-4f);

    const auto plateHit = pick(root, down(-0.03f, 0.01f), PickTarget::meshes);
    ASSERT_TRUE(plateHit);
    EXPECT_EQ(plateHit->entity, plate);
    EXPECT_NEAR(plateHit->distance, 1 - 0.001f, 1e-5f);

    const Ray fromBehind{{-0.03f, 0.01f, -1}, {0, 0, 1}};
    const auto backHit = pick(root, fromBehind, PickTarget::meshes);
    ASSERT_TRUE(backHit);
    EXPECT_NEAR(backHit->point.z(), -0.001f, 1e-5f);

    EXPECT_FALSE(pick(root, down(0.2f, 0), PickTarget::meshes));           // beside everything
    EXPECT_FALSE(pick(root, {{0, 0, 1}, {0, 0, 1}}, PickTarget::meshes));  // pointing away
}

TEST_F(ScenePickingTest, RotatedAndMovedEntitiesAreHitWhereTheyAreDrawn) {
    Entity& tool = root.addChild(std::make_unique<Entity>("virtualTool"));
    tool.transform().translation = {0.06f, 0.01f, 0.12f};
    Entity& shaft = tool.addChild(std::make_unique<Entity>());
    shaft.setModel(Model{makeCylinder("shaft", 0.09f, 0.0012f), PbrMaterial{}});
    shaft.transform().rotation = QQuaternion::fromAxisAndAngle(1, 0, 0, 90);
    shaft.transform().translation = {0, 0, 0.047f};
    // The shaft now runs along z from 0.122 to 0.212 above (0.06, 0.01).
    const Ray sideways{{0.06f, -1, 0.15f}, {0, 1, 0}};
    const auto hit = pick(root, sideways, PickTarget::meshes);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, &shaft);
    EXPECT_NEAR(hit->point.y(), 0.01f - 0.0012f, 1e-4f);
    EXPECT_FALSE(pick(root, {{0.06f, -1, 0.1f}, {0, 1, 0}}, PickTarget::meshes));
}

}  // namespace
}  // namespace varnholt::scene
