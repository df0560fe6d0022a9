// The instrument models: every tool has its shaft, handle and the tip of its kind, lying
// along +z with the working tip at the origin.
#include <gtest/gtest.h>

#include <variant>

#include "scene/surgical_tool_model.h"

namespace varnholt::scene {
namespace {

// Reads the parts by position, so their order is part of what is checked: shaft, handle, then one
// tip part or two jaws. A new instrument needs a row here to be covered.
TEST(SurgicalToolModel, EachInstrumentHasShaftHandleAndItsTip) {
    // Scalar first: a quarter turn about x that lays a cylinder's own y axis along z.
    const QQuaternion alongZ(0.7071068f, 0.70710677f, 0, 0);
    // The two balls share their checks and differ only in radius.
    enum class Tip { jaws, blade, drillBall, ball };
    const std::pair<SurgicalTool, Tip> rows[] = {
        {SurgicalTool::pointer, Tip::ball},    {SurgicalTool::scalpel, Tip::blade},
        {SurgicalTool::retractor, Tip::ball},  {SurgicalTool::microscope, Tip::ball},
        {SurgicalTool::drill, Tip::drillBall}, {SurgicalTool::kerrison, Tip::jaws},
        {SurgicalTool::probe, Tip::ball},      {SurgicalTool::pituitary, Tip::jaws},
        {SurgicalTool::suction, Tip::ball},    {SurgicalTool::bipolar, Tip::jaws},
        {SurgicalTool::cottonoid, Tip::ball},  {SurgicalTool::suture, Tip::jaws},
    };
    for (const auto& [tool, tip] : rows) {
        // Names the instrument in each failure message of this pass.
        SCOPED_TRACE(rawValue(tool));
        const auto model = makeToolModel(tool);
        EXPECT_EQ(model->name(), rawValue(tool));
        // The model comes back as a root of its own, not yet attached to a tree.
        EXPECT_EQ(model->parent(), nullptr);
        const auto& parts = model->children();
        // This must stop the test on a wrong count, because parts[0] to parts[3] are read below
        // without another check.
        ASSERT_EQ(parts.size(), tip == Tip::jaws ? 4u : 3u);
        for (const auto& part : parts) {
            EXPECT_TRUE(part->name().empty());
            // std::get throws if the part holds another kind of material, so this also demands
            // PbrMaterial.
            EXPECT_EQ(std::get<PbrMaterial>(part->model()->material).metallic, 1);
        }

        const Entity& shaft = *parts[0];
        // Mesh bounds are taken before the entity's rotation, so the length still shows in y. Half
        // of it is 0.045; around z = 0.047 the shaft runs from 0.002 to 0.092.
        EXPECT_NEAR(shaft.model()->mesh->bounds().maximum.y(), 0.045f, 1e-6f);
        EXPECT_NEAR(shaft.model()->mesh->bounds().maximum.x(), 0.0012f, 1e-6f);
        EXPECT_EQ(shaft.transform().translation, QVector3D(0, 0, 0.047f));
        EXPECT_EQ(shaft.transform().rotation, alongZ);
        EXPECT_EQ(std::get<PbrMaterial>(shaft.model()->material).tint, QVector3D(0.7f, 0.7f, 0.7f));
        const Entity& handle = *parts[1];
        EXPECT_NEAR(handle.model()->mesh->bounds().maximum.y(), 0.0225f, 1e-6f);
        // With a half length of 0.0225 the handle runs from 0.0875 to 0.1325 and so overlaps the
        // end of the shaft by 0.0045.
        EXPECT_EQ(handle.transform().translation, QVector3D(0, 0, 0.11f));
        EXPECT_EQ(handle.transform().rotation, alongZ);
        EXPECT_EQ(std::get<PbrMaterial>(handle.model()->material).tint, QVector3D(0.2f, 0.2f, 0.2f));

        const Entity& first = *parts[2];
        const QVector3D extent = first.model()->mesh->bounds().maximum;
        switch (tip) {
            case Tip::jaws:
                EXPECT_NEAR(extent.z(), 0.006f, 1e-6f);
                EXPECT_EQ(first.transform().translation, QVector3D(-0.001f, 0, 0.003f));  // the left jaw first
                // A fourth part exists for jaws only; it mirrors the first jaw across x = 0.
                EXPECT_EQ(parts[3]->transform().translation, QVector3D(0.001f, 0, 0.003f));
                break;
            case Tip::blade:
                EXPECT_NEAR(extent.x(), 0.0015f, 1e-6f);
                // The blade is thin in y: 0.0002 to each side against 0.0015 in x.
                EXPECT_NEAR(extent.y(), 0.0002f, 1e-6f);
                EXPECT_EQ(first.transform().translation, QVector3D(0, 0, 0.002f));
                break;
            case Tip::drillBall:
            case Tip::ball:
                EXPECT_NEAR(extent.x(), tip == Tip::drillBall ? 0.002f : 0.0014f, 1e-6f);
                EXPECT_EQ(first.transform().translation, QVector3D(0, 0, 0));
                break;
        }
    }
}

}  // namespace
}  // namespace varnholt::scene
