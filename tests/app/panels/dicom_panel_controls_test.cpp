// The slice track's thumb and press mapping, the reconstruction bar's rows, formats,
// slider mapping and reset, and what the overlay reads from the workspace.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <string>
#include <vector>

#include "panels/dicom_adjustment.h"
#include "panels/dicom_panel_overlay_text.h"
#include "panels/dicom_reconstruction_bar.h"
#include "panels/dicom_slice_track.h"
#include "workspace/workspace_fixture.h"

namespace varnholt {
namespace {

TEST(DICOMSliceTrack, ThumbPlaceOfAFrame) {
    const struct {
        const char* name;
        int frame;
        DICOMFrameRange range;
        double fraction;
    } cases[] = {
        {"FirstOfAll", 0, {0, 26}, 0},
        {"LastOfAll", 25, {0, 26}, 1},
        {"ThirteenthOfAll", 12, {0, 26}, 12.0 / 25},
        {"FirstFullSlice", 2, {2, 24}, 0},
        {"LastFullSlice", 23, {2, 24}, 1},
        {"OutsideTheRangeIsNotClamped", 0, {2, 24}, -2.0 / 21},
        {"SingleFrame", 0, {0, 1}, 0},
        {"SecondOfTwo", 1, {0, 2}, 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(sliceTrackFraction(c.frame, c.range), c.fraction) << c.name;
}

TEST(DICOMSliceTrack, PressPlaceToFraction) {
    const struct {
        const char* name;
        double y;
        double height;
        double fraction;
    } cases[] = {
        {"ThumbCentreAtTheTop", 18, 400, 0},
        {"AboveTheThumbCentre", 0, 400, 0},
        {"Middle", 18 + 363 / 2.0, 400, 0.5},
        {"ThumbCentreAtTheBottom", 18 + 363, 400, 1},
        {"VeryBottom", 400, 400, 1},
        {"NoTravelAtTheThumbCentre", 18, 30, 0},
        {"NoTravelHalfAPointLower", 18.5, 30, 0.5},
        {"NoTravelOnePointLower", 19, 30, 1},
        {"TravelBelowOneCountsAsNone", 18.5, 37.5, 0.5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(sliceTrackPressFraction(c.y, c.height), c.fraction) << c.name;
    EXPECT_DOUBLE_EQ(sliceTrackTravel(400), 363);
    EXPECT_DOUBLE_EQ(sliceTrackTravel(20), 0);
}

TEST(DICOMSliceTrack, FractionToFrame) {
    const struct {
        const char* name;
        double f;
        DICOMFrameRange range;
        int frame;
    } cases[] = {
        {"TwoFramesBelowHalf", 0.49, {0, 2}, 0}, {"TwoFramesAtHalfRoundsUp", 0.5, {0, 2}, 1},
        {"TwoFramesTop", 1, {0, 2}, 1},          {"TeachingTop", 0, {2, 24}, 2},
        {"TeachingBottom", 1, {2, 24}, 23},      {"TeachingMiddleHalfAwayFromZero", 0.5, {2, 24}, 13},  // 2 + 10.5
        {"SingleFrame", 0.8, {0, 1}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(sliceTrackFrame(c.f, c.range), c.frame) << c.name;
    // A press at the very top or bottom of a track selects the ends of the range.
    EXPECT_EQ(sliceTrackFrame(sliceTrackPressFraction(0, 500), {2, 24}), 2);
    EXPECT_EQ(sliceTrackFrame(sliceTrackPressFraction(500, 500), {2, 24}), 23);
    // A track lower than 37 points has no travel: 19 points down is the last slice.
    EXPECT_EQ(sliceTrackFrame(sliceTrackPressFraction(19, 30), {0, 26}), 25);
}

TEST(DICOMReconstructionBar, ValueTexts) {
    const struct {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"%.0f мм", 10, "10 мм"}, {"%.0f мм", 12.4, "12 мм"}, {"%.0f мм", 100, "100 мм"},
        {"%.0f°", -45, "-45°"},   {"%.0f°", 0, "0°"},         {"%.0f°", 44.6, "45°"},
        {"%.2f", 0.25, "0.25"},   {"%.2f", 0.16, "0.16"},     {"%.2f", 0.9, "0.90"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(adjustmentText(c.format, c.value).toStdString(), c.text) << c.format << " " << c.value;
    for (DICOMReconstructionRow row :
         {DICOMReconstructionRow::slab, DICOMReconstructionRow::pitch, DICOMReconstructionRow::yaw,
          DICOMReconstructionRow::threshold, DICOMReconstructionRow::opacity}) {
        const DICOMReconstructionRowSpec spec = reconstructionRowSpec(row);
        EXPECT_LT(spec.range.lower, spec.range.upper) << spec.title;
    }
    EXPECT_EQ(adjustmentText(reconstructionRowSpec(DICOMReconstructionRow::slab).format, 10).toStdString(), "10 мм");
    EXPECT_EQ(adjustmentText(reconstructionRowSpec(DICOMReconstructionRow::pitch).format, -45).toStdString(), "-45°");
}

TEST(DICOMReconstructionBar, SliderMapping) {
    const struct {
        const char* name;
        DICOMAdjustmentRange range;
        double value;
        int position;
    } cases[] = {
        {"SlabLower", {1, 100}, 1, 0},
        {"SlabUpper", {1, 100}, 100, kAdjustmentSteps},
        {"SlabDefault", {1, 100}, 10, 909},  // 9 / 99 of the way
        {"AngleMiddle", {-45, 45}, 0, kAdjustmentSteps / 2},
        {"AngleBelowIsClamped", {-45, 45}, -90, 0},
        {"AngleAboveIsClamped", {-45, 45}, 90, kAdjustmentSteps},
        {"ThresholdDefault", {0.01, 0.9}, 0.25, 2697},
        {"NotANumber", {0.02, 0.8}, std::nan(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(adjustmentPosition(c.value, c.range), c.position);
        if (!std::isfinite(c.value) || c.value < c.range.lower || c.value > c.range.upper) continue;
        // Back from the slider: within half a step, and exact at both ends.
        const double step = (c.range.upper - c.range.lower) / kAdjustmentSteps;
        EXPECT_NEAR(adjustmentValue(c.position, c.range), c.value, step / 2);
    }
    EXPECT_EQ(adjustmentValue(0, {0.01, 0.9}), 0.01);
    EXPECT_EQ(adjustmentValue(kAdjustmentSteps, {0.01, 0.9}), 0.9);
    EXPECT_EQ(adjustmentValue(kAdjustmentSteps + 5, {-45, 45}), 45);
    EXPECT_EQ(adjustmentValue(-5, {-45, 45}), -45);
    // Every position shows on itself again.
    for (int position = 0; position <= kAdjustmentSteps; position += 37)
        EXPECT_EQ(adjustmentPosition(adjustmentValue(position, {0.02, 0.8}), {0.02, 0.8}), position);
}

TEST(DICOMReconstructionBar, RowsByModeAndProjection) {
    using R = DICOMReconstructionRow;
    const struct {
        const char* name;
        DICOMViewMode mode;
        DICOMProjection projection;
        std::vector<R> rows;
    } cases[] = {
        {"MPRSlice", DICOMViewMode::mpr, DICOMProjection::slice, {R::pitch, R::yaw}},
        {"MPRMIP", DICOMViewMode::mpr, DICOMProjection::mip, {R::slab, R::pitch, R::yaw}},
        {"MPRAverage", DICOMViewMode::mpr, DICOMProjection::average, {R::slab, R::pitch, R::yaw}},
        {"Volume", DICOMViewMode::volume, DICOMProjection::minip, {R::threshold, R::opacity}},
        {"Original", DICOMViewMode::original, DICOMProjection::mip, {}},
        {"Compare", DICOMViewMode::compare, DICOMProjection::slice, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(reconstructionRows(c.mode, c.projection), c.rows) << c.name;
}

class DICOMPanelWorkspace : public test::WorkspaceTest {
protected:
    /// Shows five slices 2 mm apart and enters MPR with its volume.
    void enterMPR() {
        show({test::TestSeries{.files = 5}});
        workspace->chooseMode(DICOMViewMode::mpr);
        ASSERT_TRUE(test::spinUntil([&] { return workspace->volume().has_value(); }, 10000));
    }
};

TEST_F(DICOMPanelWorkspace, ResetRestoresTheStartValuesKeepsTheSlabAndCentresTheCrosshair) {
    ASSERT_NO_FATAL_FAILURE(enterMPR());
    workspace->setSlab(25);
    workspace->setProjection(DICOMProjection::minip);
    workspace->setObliquePitch(12);
    workspace->setObliqueYaw(-7);
    workspace->setVolumeYaw(1.1);
    workspace->setVolumePitch(-0.4);
    workspace->setVolumeOpacity(0.5);
    workspace->setVolumeThreshold(0.6);
    workspace->setZoom(2.5);
    workspace->setRotation(90);
    workspace->setFlipHorizontal(true);
    workspace->setInverted(true);
    const DICOMVector centre = workspace->volume()->center();
    workspace->setCrosshair(workspace->volume()->minimum);

    resetReconstruction(*workspace);
    EXPECT_EQ(workspace->projection(), DICOMProjection::slice);
    EXPECT_EQ(workspace->obliquePitch(), 0);
    EXPECT_EQ(workspace->obliqueYaw(), 0);
    EXPECT_EQ(workspace->slab(), 25) << "the slab thickness is not reset";
    EXPECT_EQ(workspace->volumeYaw(), 0);
    EXPECT_EQ(workspace->volumePitch(), 0.2);
    EXPECT_EQ(workspace->volumeOpacity(), 0.16);
    EXPECT_EQ(workspace->volumeThreshold(), 0.25);
    EXPECT_EQ(workspace->zoom(), 1);
    EXPECT_EQ(workspace->rotation(), 0);
    EXPECT_FALSE(workspace->flipHorizontal());
    EXPECT_FALSE(workspace->inverted());
    EXPECT_NEAR((workspace->crosshair() - centre).length(), 0, 1e-9);

    // A second reset writes nothing that is already at its target.
    QSignalSpy projection(workspace.get(), &DICOMWorkspace::projectionChanged);
    QSignalSpy pitch(workspace.get(), &DICOMWorkspace::volumePitchChanged);
    QSignalSpy threshold(workspace.get(), &DICOMWorkspace::volumeThresholdChanged);
    resetReconstruction(*workspace);
    EXPECT_EQ(projection.count() + pitch.count() + threshold.count(), 0);
}

TEST_F(DICOMPanelWorkspace, ResetWithoutAVolumeLeavesTheCrosshair) {
    show({test::TestSeries{.files = 3}});
    workspace->setCrosshair({1, 2, 3});
    workspace->setObliqueYaw(5);
    resetReconstruction(*workspace);
    EXPECT_EQ(workspace->obliqueYaw(), 0);
    EXPECT_EQ(workspace->crosshair(), (DICOMVector{1, 2, 3}));
}

TEST_F(DICOMPanelWorkspace, TrackPressesWalkTheFramesIn2D) {
    show({test::TestSeries{.files = 5}});
    EXPECT_DOUBLE_EQ(sliceTrackFraction(*workspace, 0), 0.5) << "opened at the middle slice";
    pressSliceTrack(*workspace, 0, 400, 400);
    EXPECT_EQ(workspace->pane(0)->index(), 4);
    EXPECT_DOUBLE_EQ(sliceTrackFraction(*workspace, 0), 1);
    pressSliceTrack(*workspace, 0, 0, 400);
    EXPECT_EQ(workspace->pane(0)->index(), 0);
    EXPECT_DOUBLE_EQ(sliceTrackFraction(*workspace, 0), 0);
}

TEST_F(DICOMPanelWorkspace, TrackPressesMoveTheMPRPlaneAlongItsPath) {
    ASSERT_NO_FATAL_FAILURE(enterMPR());
    for (const auto& [y, fraction] : {std::pair{400.0, 1.0}, {0.0, 0.0}, {18 + 363 / 2.0, 0.5}}) {
        pressSliceTrack(*workspace, 1, y, 400);
        EXPECT_EQ(workspace->activePanel(), 1) << "the coronal plane's panel";
        EXPECT_NEAR(sliceTrackFraction(*workspace, 1), fraction, 1e-9) << "pressed at " << y;
    }
}

TEST_F(DICOMPanelWorkspace, TrackInMPRWithoutAVolumeStaysHalfwayAndMovesNothing) {
    workspace->setMode(DICOMViewMode::mpr);
    const DICOMVector before = workspace->crosshair();
    EXPECT_DOUBLE_EQ(sliceTrackFraction(*workspace, 2), 0.5);
    QSignalSpy crosshair(workspace.get(), &DICOMWorkspace::crosshairChanged);
    pressSliceTrack(*workspace, 2, 0, 400);
    EXPECT_EQ(crosshair.count(), 0);
    EXPECT_EQ(workspace->crosshair(), before);
    EXPECT_EQ(workspace->activePanel(), 0);
}

TEST_F(DICOMPanelWorkspace, OverlayReadsTheFramePlaneAndTheMPRCursor) {
    show({test::TestSeries{.files = 5}});
    workspace->setActiveFrame(3);
    ASSERT_TRUE(loaded(workspace->pane(0)));
    const DICOMOverlayContext flat = panelOverlayContext(*workspace, 0, *workspace->pane(0)->image());
    EXPECT_EQ(flat.frameIndex, 3);
    EXPECT_EQ(flat.frameCount, 5);
    ASSERT_TRUE(flat.location);
    EXPECT_DOUBLE_EQ(*flat.location, 6) << "file 4 lies 6 mm along z";
    EXPECT_EQ(flat.window, workspace->pane(0)->window());

    workspace->chooseMode(DICOMViewMode::mpr);
    ASSERT_TRUE(test::spinUntil([&] { return workspace->volume().has_value(); }, 10000));
    workspace->setCrosshair({1, 1, 2});
    const DICOMOverlayContext axial = panelOverlayContext(*workspace, 0, *workspace->pane(0)->image());
    ASSERT_TRUE(axial.location);
    EXPECT_NEAR(std::abs(*axial.location), 2, 1e-9) << "the axial plane through z = 2";
    const DICOMOverlayContext sagittal = panelOverlayContext(*workspace, 2, *workspace->pane(0)->image());
    ASSERT_TRUE(sagittal.location);
    EXPECT_NEAR(std::abs(*sagittal.location), 1, 1e-9) << "the sagittal plane through x = 1";
}

}  // namespace
}  // namespace varnholt
