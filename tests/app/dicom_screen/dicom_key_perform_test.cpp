// Decided key commands carried out on a real workspace: the values they write, the
// commands that do several things at once (fit, reset, plane choice, series choice) and
// the screen's actions they call.
#include <gtest/gtest.h>

#include "dicom_screen/dicom_shortcuts.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"
#include "workspace/test_series.h"

namespace varnholt {
namespace {

using A = DICOMKeyAction;

class PerformKeyCommand : public testing::Test {
protected:
    void SetUp() override {
        DICOMWorkspaceTestSeam::setSeries(
            workspace, {test::memorySeries("a", 3), test::memorySeries("b", 4), test::memorySeries("c", 5)});
        workspace.selectForPanel("a", std::nullopt, std::nullopt);
        actions.exportPNG = [this] { ++exports; };
        actions.showPACS = [this] { ++searches; };
    }

    void perform(const DICOMKeyCommand& command) { performKeyCommand(command, workspace, actions); }

    DICOMWorkspace workspace;
    DICOMShortcutActions actions;
    int exports = 0;
    int searches = 0;
};

TEST_F(PerformKeyCommand, FitAndTurnTheActivePane) {
    workspace.setZoom(3);
    const int revision = workspace.resetRevision();
    perform(DICOMKeyCommand::of(A::fitImage));
    EXPECT_EQ(workspace.zoom(), 1);
    EXPECT_EQ(workspace.resetRevision(), revision + 1);
    perform(DICOMKeyCommand::of(A::setRotation).withNumber(270));
    EXPECT_EQ(workspace.rotation(), 270);
    perform(DICOMKeyCommand::of(A::toggleFlipVertical));
    EXPECT_TRUE(workspace.flipVertical());
    perform(DICOMKeyCommand::of(A::resetView));
    EXPECT_EQ(workspace.rotation(), 0);
    EXPECT_FALSE(workspace.flipVertical());
}

TEST_F(PerformKeyCommand, ResetAllRestoresTheSettingsOfTheMode) {
    workspace.setMode(DICOMViewMode::volume);
    workspace.setVolumeYaw(1);
    workspace.setVolumePitch(-1);
    workspace.setVolumeThreshold(0.7);
    workspace.setVolumeOpacity(0.9);
    workspace.setZoom(2);
    perform(DICOMKeyCommand::of(A::resetAll));
    EXPECT_EQ(workspace.volumeYaw(), 0);
    EXPECT_EQ(workspace.volumePitch(), 0.2);
    EXPECT_EQ(workspace.volumeThreshold(), 0.25);
    EXPECT_EQ(workspace.volumeOpacity(), 0.16);
    EXPECT_EQ(workspace.zoom(), 1);

    workspace.setMode(DICOMViewMode::mpr);
    workspace.setObliqueYaw(12);
    workspace.setObliquePitch(-7);
    workspace.setProjection(DICOMProjection::mip);
    perform(DICOMKeyCommand::of(A::resetAll));
    EXPECT_EQ(workspace.obliqueYaw(), 0);
    EXPECT_EQ(workspace.obliquePitch(), 0);
    EXPECT_EQ(workspace.projection(), DICOMProjection::slice);
}

TEST_F(PerformKeyCommand, ChoosesPlanesSeriesAndSheets) {
    workspace.setMode(DICOMViewMode::mpr);
    perform(DICOMKeyCommand::of(A::choosePlane).withNumber(2));
    EXPECT_EQ(workspace.mode(), DICOMViewMode::mpr);
    EXPECT_EQ(workspace.activePanel(), 2);
    workspace.setMode(DICOMViewMode::original);
    workspace.setActivePanel(0);

    perform(DICOMKeyCommand::of(A::selectSeries).withNumber(2).stoppingCine());
    ASSERT_TRUE(workspace.selected());
    EXPECT_EQ(workspace.selected()->id, "c");
    // An index the study no longer has changes nothing.
    perform(DICOMKeyCommand::of(A::selectSeries).withNumber(7));
    EXPECT_EQ(workspace.selected()->id, "c");

    perform(DICOMKeyCommand::of(A::showTags));
    perform(DICOMKeyCommand::of(A::showImportURL));
    EXPECT_TRUE(workspace.showTags());
    EXPECT_TRUE(workspace.showImportURL());
    perform(DICOMKeyCommand::of(A::toggleSeriesStrip));
    perform(DICOMKeyCommand::of(A::toggleToolbar));
    EXPECT_FALSE(workspace.showSeries());
    EXPECT_FALSE(workspace.showToolbar());
}

TEST_F(PerformKeyCommand, CallsTheScreensActionsAndSkipsAbsentOnes) {
    perform(DICOMKeyCommand::of(A::exportPNG));
    perform(DICOMKeyCommand::of(A::showPACS));
    perform(DICOMKeyCommand::of(A::showArchive));  // not offered: nothing happens
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(searches, 1);
}

TEST_F(PerformKeyCommand, AssignsToolsAndWritesDecidedValues) {
    perform(DICOMKeyCommand::of(A::assignTool).withTool(DICOMMouseTool::length));
    EXPECT_EQ(workspace.tool(), DICOMMouseTool::length);
    EXPECT_EQ(workspace.measureTool(), DICOMMouseTool::length);
    perform(DICOMKeyCommand::of(A::setSlab).withValue(37).rendering());
    EXPECT_EQ(workspace.slab(), 37);
    perform(DICOMKeyCommand::of(A::setZoom).withValue(1.2));
    EXPECT_DOUBLE_EQ(workspace.zoom(), 1.2);
    const int undo = workspace.undoRevision();
    perform(DICOMKeyCommand::of(A::undoMeasurement));
    EXPECT_EQ(workspace.undoRevision(), undo + 1);
}

}  // namespace
}  // namespace varnholt
