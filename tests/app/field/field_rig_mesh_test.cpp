// The scene mesh of a displayed part: metres, the part's normals and triangles, texture
// coordinates that stay on the anatomy, and the reuse of the atlas parts shown as loaded.
#include <gtest/gtest.h>

#include <functional>

#include "field/field_rig.h"
#include "field_rig_fixtures.h"

namespace varnholt {
namespace {

const FieldLayer kBone = FieldLayer::atlas("FJ3168");

TEST(FieldRigMesh, IsThePartInMetresNamedAfterItsLayer) {
    FieldRig rig;
    const FieldPart part = test::trianglePart();
    const auto mesh = rig.resource(part, FieldLayer::signal(), FieldSettings{});
    EXPECT_EQ(mesh->name(), "Изоповерхность");
    ASSERT_EQ(mesh->positions().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const FieldVector& v = part.vertices[i];
        test::expectNear(mesh->positions()[i], QVector3D(v.x, v.y, v.z) * 0.001f, 1e-9f);
        EXPECT_EQ(mesh->normals()[i], QVector3D(0, 0, 1));
    }
    EXPECT_EQ(mesh->indices(), part.indices);
    EXPECT_EQ(rig.generatedMeshes(), 1);
}

TEST(FieldRigMesh, AFailedMeshThrowsAndIsNotCounted) {
    FieldRig rig;
    FieldPart broken = test::trianglePart();
    broken.indices = {0, 1, 3};
    EXPECT_THROW(rig.resource(broken, kBone, FieldSettings{}), scene::SceneMeshError);
    EXPECT_EQ(rig.generatedMeshes(), 0);
    // Nothing was stored: the good part is generated afresh.
    rig.resource(test::trianglePart(), kBone, FieldSettings{});
    EXPECT_EQ(rig.generatedMeshes(), 1);
}

struct ReuseCase {
    const char* name;
    FieldLayer layer;
    std::function<void(FieldSettings&)> change;
    bool reused;
};

MRIAtlasRegistration someRegistration() {
    MRIAtlasRegistration registration;
    registration.residuals = {0.5};
    return registration;
}

TEST(FieldRigMesh, OnlyAnAtlasPartShownAsLoadedIsReused) {
    const ReuseCase rows[] = {
        {"atlas scope", kBone, [](FieldSettings&) {}, true},
        {"atlas scope ignores pose and registration", kBone,
         [](FieldSettings& s) {
             s.pose.x = 4;
             s.registration = someRegistration();
         },
         true},
        {"study scope, neutral pose", kBone, [](FieldSettings& s) { s.scope = FieldMode::study; }, true},
        {"overlay scope, neutral pose", kBone, [](FieldSettings& s) { s.scope = FieldMode::overlay; }, true},
        {"study scope, moved", kBone,
         [](FieldSettings& s) {
             s.scope = FieldMode::study;
             s.pose.roll = 1;
         },
         false},
        {"study scope, scaled", kBone,
         [](FieldSettings& s) {
             s.scope = FieldMode::study;
             s.pose.scale = 1.01;
         },
         false},
        {"overlay scope, registered", kBone,
         [](FieldSettings& s) {
             s.scope = FieldMode::overlay;
             s.registration = someRegistration();
         },
         false},
        {"cut", kBone, [](FieldSettings& s) { s.cut = true; }, false},
        {"a vessel", FieldLayer::atlas("veins"), [](FieldSettings&) {}, true},
        {"signal", FieldLayer::signal(), [](FieldSettings&) {}, false},
        {"mask label", FieldLayer::mask(201), [](FieldSettings&) {}, false},
    };
    for (const ReuseCase& row : rows) {
        SCOPED_TRACE(row.name);
        FieldSettings settings;
        row.change(settings);
        FieldRig rig;
        const auto first = rig.resource(test::trianglePart(), row.layer, settings);
        const auto second = rig.resource(test::trianglePart(), row.layer, settings);
        EXPECT_EQ(first == second, row.reused);
        EXPECT_EQ(rig.generatedMeshes(), row.reused ? 1 : 2);
    }
}

TEST(FieldRigMesh, ACutAtlasPartIsNeverStored) {
    FieldRig rig;
    FieldSettings cut;
    cut.cut = true;
    const auto clipped = rig.resource(test::trianglePart({0, 0, 0}), kBone, cut);
    const auto whole = rig.resource(test::trianglePart(), kBone, FieldSettings{});
    EXPECT_NE(clipped, whole);
    EXPECT_EQ(rig.generatedMeshes(), 2);
    EXPECT_NE(rig.resource(test::trianglePart({0, 0, 0}), kBone, cut), whole);
    EXPECT_EQ(rig.resource(test::trianglePart(), kBone, FieldSettings{}), whole);
    EXPECT_EQ(rig.generatedMeshes(), 3);
}

TEST(FieldRigMesh, TextureCoordinatesByTexture) {
    // The corner (−10, 20, 30) of the triangle under the neutral pose.
    struct Row {
        FieldLayer layer;
        QVector2D first;
    };
    const Row rows[] = {
        {kBone, {(-10 - 0.53f * 30) / 48, (20 + 0.24f * 30) / 48}},
        {FieldLayer::atlas("FJ3217"), {(-10 - 0.53f * 30) / 48, (20 + 0.24f * 30) / 48}},
        {FieldLayer::atlas("piriformis"), {(10 - 0.34f * 20) / 67, (20 + 0.42f * 10 + 0.14f * 30) * 0.03125f}},
        {FieldLayer::atlas("psoas"), {(20 - 0.18f * 10) / 68, (10 + 0.16f * 20 + 0.34f * 30) / 34}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layer.name());
        FieldRig rig;
        const auto mesh = rig.resource(test::trianglePart(), row.layer, FieldSettings{});
        ASSERT_EQ(mesh->uvs().size(), 3u);
        test::expectNear(mesh->uvs()[0], row.first, 1e-6f);
    }
}

TEST(FieldRigMesh, VesselsAndLayersOutsideTheAtlasHaveNoTextureCoordinates) {
    for (const FieldLayer& layer :
         {FieldLayer::atlas("arteries"), FieldLayer::atlas("veins"), FieldLayer::signal(), FieldLayer::mask(1),
          FieldLayer::mask(100), FieldLayer::bridge(), FieldLayer::outlines()}) {
        SCOPED_TRACE(layer.name());
        FieldRig rig;
        EXPECT_TRUE(rig.resource(test::trianglePart(), layer, FieldSettings{})->uvs().empty());
    }
}

FieldPose turnedPose() {
    FieldPose pose;
    pose.x = 6;
    pose.y = -3;
    pose.z = 11;
    pose.tilt = 20;
    pose.twist = -35;
    pose.roll = 50;
    pose.scale = 1.3;
    return pose;
}

TEST(FieldRigMesh, TheGrainStaysOnTheAnatomyWhenThePoseMovesIt) {
    FieldSettings neutral;
    neutral.cut = true;  // nothing reused between the two requests
    FieldSettings moved = neutral;
    moved.scope = FieldMode::study;
    moved.pose = turnedPose();
    // The part as the display places it under the pose, left whole.
    FieldSettings placing = moved;
    placing.cut = false;
    const FieldPart placedPart = test::trianglePart().display(placing, true);
    ASSERT_FALSE(placedPart == test::trianglePart()) << "the pose moves the part";
    for (const FieldLayer& layer : {kBone, FieldLayer::atlas("piriformis"), FieldLayer::atlas("psoas")}) {
        SCOPED_TRACE(layer.name());
        FieldRig rig;
        const auto asLoaded = rig.resource(test::trianglePart(), layer, neutral);
        const auto placed = rig.resource(placedPart, layer, moved);
        for (std::size_t i = 0; i < 3; ++i) test::expectNear(placed->uvs()[i], asLoaded->uvs()[i], 1e-5f);
    }
}

TEST(FieldRigMesh, InTheAtlasScopeTheCoordinatesIgnoreThePose) {
    FieldSettings neutral;
    neutral.cut = true;
    FieldSettings withPose = neutral;
    withPose.pose = turnedPose();
    FieldRig rig;
    const auto plain = rig.resource(test::trianglePart(), kBone, neutral);
    const auto ignoring = rig.resource(test::trianglePart(), kBone, withPose);
    EXPECT_EQ(ignoring->uvs(), plain->uvs());
    withPose.scope = FieldMode::overlay;
    EXPECT_NE(rig.resource(test::trianglePart(), kBone, withPose)->uvs(), plain->uvs());
}

}  // namespace
}  // namespace varnholt
