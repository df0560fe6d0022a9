// What the field screen hands its stage: the opened field as the workspace holds it, the
// active pane's window, the MR test on exactly "MR", and a way back to MPR that carries
// no review item.
#include "workspace/workspace_fixture.h"

#include "field/field_stage_inputs.h"

namespace varnholt::test {
namespace {

// Takes a workspace through the steps that lead to the field screen and compares the inputs built
// for the stage with the workspace's own state. The modality test needs just a shown series. The
// other one depends on its order: series, MPR mode, loaded volume, crosshair, field, and only then
// the inputs, whose way back is finally called to see the workspace leave the field.
class FieldStageInputsTest : public WorkspaceTest {};

TEST_F(FieldStageInputsTest, IsMRIOnlyForAFrameOfModalityExactlyMR) {
    EXPECT_FALSE(activeFrameIsMRI(*workspace)) << "no frame";
    const struct {
        const char* modality;
        bool mri;
    } cases[] = {{"MR", true}, {"CT", false}, {"MRI", false}, {"mr", false}, {"", false}};
    // The counter gives each case a series UID of its own, ending in 1 to 5, so no two modalities
    // share an identity.
    int number = 0;
    for (const auto& c : cases) {
        TestSeries series{.seriesUID = "1.2.826.0.1.3680043.10.4." + std::to_string(++number), .modality = c.modality};
        show({series});
        EXPECT_EQ(activeFrameIsMRI(*workspace), c.mri) << '"' << c.modality << '"';
    }
}

TEST_F(FieldStageInputsTest, CarryTheOpenedFieldAndLeaveForMPRWithoutAReviewItem) {
    show({TestSeries{.files = 5}});
    workspace->chooseMode(DICOMViewMode::mpr);
    ASSERT_TRUE(spinUntil([&] { return workspace->volume().has_value(); }, 10000));
    workspace->moveCrosshair({1, 2, 4});
    workspace->openField(true, std::nullopt, true, false, false);
    ASSERT_TRUE(workspace->fieldVolume().has_value());

    const FieldStageInputs inputs = fieldStageInputs(*workspace, std::nullopt);
    EXPECT_EQ(inputs.workspace, workspace.get());
    EXPECT_EQ(inputs.volume.dimensions, workspace->fieldVolume()->dimensions);
    EXPECT_EQ(inputs.initial, (DICOMVector{1, 2, 4}));
    EXPECT_EQ(inputs.window, workspace->pane(workspace->activePanel())->window());
    EXPECT_TRUE(inputs.studyFirst);
    EXPECT_TRUE(inputs.registerAtlas);
    EXPECT_TRUE(inputs.isMRI);
    EXPECT_FALSE(inputs.finding);
    EXPECT_FALSE(inputs.stack);
    EXPECT_FALSE(inputs.resources);

    // A focus is set first because the later check that it is gone would otherwise pass even if
    // the way back never touched it.
    workspace->setReviewFocus(DICOMWorkspace::MRIReviewFocus{});
    // The point differs from {1, 2, 4}, where the field was opened, so the crosshair check proves
    // that the callback moved it.
    inputs.returnToMPR({2, 1, 6});
    EXPECT_FALSE(workspace->showField());
    EXPECT_EQ(workspace->mode(), DICOMViewMode::mpr);
    EXPECT_FALSE(workspace->reviewFocus()) << "no review item to focus";
    EXPECT_EQ(workspace->crosshair(), (DICOMVector{2, 1, 6}));
}

}  // namespace
}  // namespace varnholt::test
