// The rig's entity tree and its positioning: the probe follows the point and shows only
// with a tool, and the tool's model is built again only when the tool changes.
#include <gtest/gtest.h>

#include <variant>

#include "field/field_color.h"
#include "field/field_rig.h"
#include "field_rig_fixtures.h"

namespace varnholt {
namespace {

TEST(FieldRig, BuildsRootObjectsProbeAndShaft) {
    FieldRig rig;
    ASSERT_EQ(rig.content().children().size(), 1u);
    EXPECT_EQ(rig.content().children().front().get(), &rig.root());
    ASSERT_EQ(rig.root().children().size(), 2u);
    EXPECT_EQ(rig.root().children()[0].get(), &rig.objects());
    EXPECT_EQ(rig.root().children()[1].get(), &rig.probe());
    ASSERT_EQ(rig.probe().children().size(), 1u);
    EXPECT_EQ(rig.probe().children().front().get(), &rig.shaft());
    EXPECT_TRUE(rig.objects().children().empty());
    EXPECT_TRUE(rig.shaft().children().empty());
    EXPECT_FALSE(rig.tool());

    // The tip: a sphere of 1.55 mm in unlit system mint.
    ASSERT_TRUE(rig.probe().model());
    EXPECT_NEAR(rig.probe().model()->mesh->bounds().maximum.x(), 0.00155f, 1e-7f);
    const auto& tip = std::get<scene::UnlitMaterial>(rig.probe().model()->material);
    test::expectNear(tip.color, {float(kSystemMint.red), float(kSystemMint.green), float(kSystemMint.blue)}, 1e-6f);
    EXPECT_EQ(tip.opacity, 1);

    const QQuaternion shaft = rig.shaft().transform().rotation;
    // 0.72 rad about (−0.5, √3 / 2, 0).
    EXPECT_TRUE(qFuzzyCompare(shaft, QQuaternion::fromAxisAndAngle(-0.5f, 0.8660254f, 0, 0.72f * 180 / 3.14159265f)));
}

TEST(FieldRig, PositionShowsTheProbeOnlyWithAToolAndRebuildsTheModelOnlyForANewTool) {
    struct Step {
        const char* what;
        std::optional<SurgicalTool> tool;
        FieldVector point;
        bool probeShown;
        std::optional<SurgicalTool> modelShown;  // the one model under the shaft
        bool sameModel;                          // the model object of the step before
    };
    const Step steps[] = {
        {"no tool", std::nullopt, {1, -2, 3}, false, std::nullopt, false},
        {"a tool", SurgicalTool::probe, {4, 5, -6}, true, SurgicalTool::probe, false},
        {"the same tool", SurgicalTool::probe, {7, 8, 9}, true, SurgicalTool::probe, true},
        {"another tool", SurgicalTool::scalpel, {0, 0, 0}, true, SurgicalTool::scalpel, false},
        {"no tool again", std::nullopt, {-1, 0, 2}, false, SurgicalTool::scalpel, true},
    };
    FieldRig rig;
    float scale = 0.5f;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const FieldQuaternion turn = FieldQuaternion::rotation(scale, {0, 1, 0});
        rig.position(turn, scale, step.tool, step.point);

        EXPECT_EQ(rig.root().transform().rotation, QQuaternion(turn.w, turn.x, turn.y, turn.z));
        EXPECT_EQ(rig.root().transform().scale, QVector3D(scale, scale, scale));
        EXPECT_EQ(rig.probe().isEnabled(), step.probeShown);
        test::expectNear(rig.probe().transform().translation,
                         QVector3D(step.point.x, step.point.y, step.point.z) * 0.001f, 1e-9f);
        const auto& models = rig.shaft().children();
        ASSERT_EQ(models.size(), step.modelShown ? 1u : 0u);
        if (step.modelShown) {
            EXPECT_EQ(rig.tool(), step.modelShown);
            EXPECT_EQ(models.front()->name(), rawValue(*step.modelShown));
            // Each step marks the model it saw; a rebuilt model carries no mark.
            EXPECT_EQ(models.front()->collision().has_value(), step.sameModel);
            models.front()->setCollision(scene::CollisionSphere{1});
        }
        scale += 0.25f;
    }
}

}  // namespace
}  // namespace varnholt
