/*
 * Runs known points through entity transforms and camera functions and compares the results with
 * values worked out by hand. Entities are built top down: addChild takes the node over and returns
 * a reference, through which the test then sets its transform, model or light. World matrices and
 * the enabled state depend on the chain of ancestors, so the tests change a parent and look at a
 * descendant. The camera tests go from world to view with projectToView and back with viewRay.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene/scene_camera.h"
#include "scene/scene_entity.h"
#include "scene/scene_primitives.h"
#include "support/qt_vector_near.h"

namespace varnholt::scene {
namespace {

using varnholt::test::expectNear;

// (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 2, 0) and moved to (1, 4, 3). Translating first
// would give (-4, 4, 6) instead.
TEST(SceneTransformTest, ScalesThenRotatesThenTranslates) {
    Transform transform;
    transform.translation = {1, 2, 3};
    transform.rotation = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    transform.scale = {2, 2, 2};
    expectNear(transform.matrix().map(QVector3D(1, 0, 0)), {1, 4, 3}, 1e-5f);
}

TEST(SceneTransformTest, TheShaftRotationLaysTheCylinderAxisAlongZ) {
    // Rotation by 90° about +x, written as (x, y, z, w) = (0.70710677, 0, 0, 0.7071068).
    Transform shaft;
    // QQuaternion takes the scalar first, so w leads here although the note above lists it last.
    shaft.rotation = QQuaternion(0.7071068f, 0.70710677f, 0, 0);
    expectNear(shaft.matrix().map(QVector3D(0, 1, 0)), {0, 0, 1}, 1e-5f);
}

TEST(SceneEntityTest, WorldMatrixComposesTheAncestors) {
    Entity root("fieldRoot");
    root.transform().scale = {2, 2, 2};
    root.transform().translation = {0.1f, 0, 0};
    Entity& holder = root.addChild(std::make_unique<Entity>("virtualTool"));
    holder.transform().translation = {0.06f, 0.01f, 0.12f};
    // The holder's origin is its translation, doubled by the root to (0.12, 0.02, 0.24) and then
    // shifted by 0.1 in x. The root's own shift is not scaled.
    expectNear(holder.worldMatrix().map(QVector3D(0, 0, 0)), {0.22f, 0.02f, 0.24f}, 1e-5f);
}

TEST(SceneEntityTest, FindsByNameDepthFirstAndCountsChildrenWithGeometry) {
    Entity root("anatomy");
    Entity& first = root.addChild(std::make_unique<Entity>("group"));
    first.addChild(std::make_unique<Entity>("disc_fragment")).setModel(Model{makeSphere("a", 1), PbrMaterial{}});
    Entity& second = root.addChild(std::make_unique<Entity>("disc_fragment"));
    second.setModel(Model{makeSphere("b", 1), PbrMaterial{}});
    root.addChild(std::make_unique<Entity>("fillLight")).setLight(OmniLight{20, 1});

    // The expected match lies deeper than the root's direct child of the same name, so a
    // breadth-first search would fail here.
    EXPECT_EQ(root.find("disc_fragment"), first.children().front().get());
    EXPECT_EQ(root.find("anatomy"), &root);
    EXPECT_EQ(root.find("missing"), nullptr);
    // Only direct children count: the group has geometry below it but none itself, and the light
    // has no model.
    EXPECT_EQ(root.childrenWithGeometry(), 1u);

    std::vector<std::string> order;
    root.walk([&](const Entity& entity) { order.push_back(entity.name()); });
    EXPECT_EQ(order, (std::vector<std::string>{"anatomy", "group", "disc_fragment", "disc_fragment", "fillLight"}));
}

TEST(SceneEntityTest, ADisabledAncestorDisablesItsSubtreeAndRemovalDetaches) {
    Entity root("root");
    Entity& group = root.addChild(std::make_unique<Entity>("group"));
    Entity& leaf = group.addChild(std::make_unique<Entity>("leaf"));
    group.setEnabled(false);
    // The leaf's own flag stays set; only the query that includes the ancestors sees the disabled
    // group.
    EXPECT_TRUE(leaf.isEnabled());
    EXPECT_FALSE(leaf.isEnabledInHierarchy());

    // Ownership passes to the caller, so the group and its leaf live on in `taken`.
    std::unique_ptr<Entity> taken = root.removeChild(group);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_TRUE(root.children().empty());
    EXPECT_EQ(root.removeChild(*taken), nullptr);
}

TEST(SceneCameraTest, LooksAtTheOriginAndProjectsItToTheViewCentre) {
    // The operative field's preview camera: 42° vertical, at (0, 0, 0.56), looking at the origin.
    Entity camera("previewCamera");
    camera.setCamera(PerspectiveCamera{42, 0.01f, 10});
    camera.transform().translation = {0, 0, 0.56f};
    camera.transform().rotation = lookAtRotation({0, 0, 0.56f}, {0, 0, 0}, {0, 1, 0});
    const QSizeF view(800, 600);

    const QPointF centre = projectToView(camera.worldMatrix(), *camera.camera(), view, {0, 0, 0});
    EXPECT_NEAR(centre.x(), 400, 1e-3);
    EXPECT_NEAR(centre.y(), 300, 1e-3);
    // The top edge of the view is half the vertical field of view above the axis.
    const float top = 0.56f * std::tan(21 * float(M_PI) / 180);
    // View y runs downwards from the top edge, hence 0 for the highest visible point.
    EXPECT_NEAR(projectToView(camera.worldMatrix(), *camera.camera(), view, {0, top, 0}).y(), 0, 1e-2);

    const Ray ray = viewRay(camera.worldMatrix(), *camera.camera(), view, {800, 0});
    expectNear(ray.origin, {0, 0, 0.56f}, 1e-5f);
    // The direction's z is negative, so this factor carries the ray from z = 0.56 to the plane z =
    // 0, whatever the direction's length.
    const QVector3D atPlane = ray.origin + ray.direction * (0.56f / -ray.direction.z());
    expectNear(atPlane, {top * 800 / 600, top, 0}, 1e-4f);
}

TEST(SceneCameraTest, LookingDownStaysUprightWithAnotherUpVector) {
    // The usual +y up would be parallel to this line of sight and leave the roll undefined.
    const QQuaternion rotation = lookAtRotation({0, 3, 0}, {0, 0, 0}, {0, 0, -1});
    expectNear(rotation.rotatedVector({0, 0, -1}), {0, -1, 0}, 1e-5f);
    expectNear(rotation.rotatedVector({0, 1, 0}), {0, 0, -1}, 1e-5f);
}

}  // namespace
}  // namespace varnholt::scene
