// Display state of the active pane: the forwarded properties, window presets, the view
// reset, quarter turns, the image of the active view and the canvas counters.
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

#include "test_series.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt {
namespace {

using Mode = DICOMViewMode;

/// An image whose finite values span 0 … 99, with or without a window from its file.
DICOMImage image0to99(std::optional<DICOMWindow> fileWindow = std::nullopt) {
    DICOMImage image;
    image.width = 10;
    image.height = 10;
    auto values = std::make_shared<std::vector<float>>(100);
    for (size_t i = 0; i < values->size(); ++i) (*values)[i] = static_cast<float>(i);
    image.values = std::move(values);
    image.defaultWindow = fileWindow;
    return image;
}

const DICOMWindow kUserWindow{123, 45, false, false};
const DICOMWindow kSigmoidFileWindow{300, 600, true, false};

struct PresetCase {
    const char* name;
    const char* preset;
    std::optional<DICOMWindow> fileWindow;
    DICOMWindow expected;
};

const PresetCase kPresets[] = {
    {"Auto", "auto", kSigmoidFileWindow, {50, 100, false, false}},
    {"DicomWithoutFileWindowIsAutomatic", "dicom", std::nullopt, {50, 100, false, false}},
    {"DicomKeepsTheFilesFunction", "dicom", kSigmoidFileWindow, kSigmoidFileWindow},
    {"Soft", "soft", std::nullopt, {40, 400, false, false}},
    {"Bone", "bone", std::nullopt, {500, 2000, false, false}},
    {"Brain", "brain", std::nullopt, {40, 80, false, false}},
    {"LungDropsTheFilesSigmoid", "lung", kSigmoidFileWindow, {-600, 1600, false, false}},
    {"OtherCaseIsNoPreset", "Bone", std::nullopt, kUserWindow},
    {"EmptyNameIsNoPreset", "", std::nullopt, kUserWindow},
};

class WorkspaceApplyWindow : public ::testing::TestWithParam<PresetCase> {};

TEST_P(WorkspaceApplyWindow, SetsTheActivePanesWindow) {
    const PresetCase& c = GetParam();
    DICOMWorkspace w;
    w.panes()[0]->setImage(image0to99(c.fileWindow));
    w.panes()[0]->setWindow(kUserWindow);
    w.applyWindow(QString::fromUtf8(c.preset));
    EXPECT_EQ(w.panes()[0]->window(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceApplyWindow, ::testing::ValuesIn(kPresets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DICOMWorkspaceDisplay, PresetOnAPaneWithoutImageChangesNothing) {
    for (const Mode mode : {Mode::original, Mode::volume}) {
        DICOMWorkspace w;
        w.setMode(mode);
        w.panes()[0]->setLoading(true);
        w.applyWindow("bone");
        EXPECT_EQ(w.panes()[0]->window(), DICOMPane::kInitialWindow);
        EXPECT_FALSE(w.rendering());
    }
}

TEST(DICOMWorkspaceDisplay, ResetViewKeepsTheWindowAndRaisesTheRevisionOnce) {
    DICOMWorkspace w;
    const auto pane = w.panes()[0];
    w.setZoom(3);
    w.setRotation(270);
    w.setFlipHorizontal(true);
    w.setFlipVertical(true);
    w.setInverted(true);
    pane->setWindow(kUserWindow);
    QSignalSpy revision(pane.get(), &DICOMPane::resetRevisionChanged);
    w.resetView();
    EXPECT_EQ(pane->zoom(), 1);
    EXPECT_EQ(pane->rotation(), 0);
    EXPECT_FALSE(pane->flipHorizontal() || pane->flipVertical() || pane->inverted());
    EXPECT_EQ(pane->resetRevision(), 1);
    EXPECT_EQ(revision.count(), 1);
    EXPECT_EQ(pane->window(), kUserWindow);
}

/// A compare grid of three panes showing series of one study, the third active.
class ActivePaneDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        DICOMWorkspaceTestSeam::setSeries(w, {test::memorySeries("A", 5), test::memorySeries("B", 5)});
        w.panes()[0]->prepare(w.series()[0], std::nullopt, nullptr);
        w.layout(1, 3);
        w.setActivePanel(2);
    }
    DICOMWorkspace w;
};

TEST_F(ActivePaneDisplay, WritesGoToTheActivePaneInCompareAndToTheFirstOtherwise) {
    w.setZoom(2);
    EXPECT_EQ(w.panes()[2]->zoom(), 2);
    EXPECT_EQ(w.panes()[0]->zoom(), 1);
    EXPECT_EQ(w.zoom(), 2);

    w.setMode(Mode::original);  // activePanel still 2
    w.setInverted(true);
    EXPECT_TRUE(w.panes()[0]->inverted());
    EXPECT_FALSE(w.panes()[2]->inverted());
}

TEST_F(ActivePaneDisplay, ChangesOfTheActivePaneAreAnnouncedOthersAreNot) {
    QSignalSpy display(&w, &DICOMWorkspace::activePaneDisplayChanged);
    w.panes()[1]->setZoom(4);
    EXPECT_EQ(display.count(), 0);
    w.panes()[2]->setZoom(3);
    EXPECT_EQ(display.count(), 1);
    w.setActivePanel(1);
    const int afterSwitch = display.count();
    EXPECT_GT(afterSwitch, 1);
    EXPECT_EQ(w.zoom(), 4);
    w.panes()[2]->setZoom(1);  // no longer the active pane
    EXPECT_EQ(display.count(), afterSwitch);
    const bool loading = !w.panes()[1]->loading();
    w.panes()[1]->setLoading(loading);
    EXPECT_EQ(display.count(), afterSwitch + 1);
    EXPECT_EQ(w.loadingImage(), loading);
}

TEST(DICOMWorkspaceDisplay, QuarterTurns) {
    DICOMWorkspace w;
    for (int turn = 0; turn < 4; ++turn) w.turnRight();
    EXPECT_EQ(w.rotation(), 0);
    w.turnLeft();
    EXPECT_EQ(w.rotation(), 270);
    w.turnRight();
    w.turnRight();
    EXPECT_EQ(w.rotation(), 90);
}

TEST(DICOMWorkspaceDisplay, ActiveImageOfEachMode) {
    DICOMWorkspace w;
    const DICOMImage paneImage = image0to99();
    w.panes()[0]->setImage(paneImage);
    EXPECT_EQ(w.activeImage(), paneImage);

    w.setMode(Mode::mpr);
    EXPECT_FALSE(w.activeImage());  // no reslice yet
    DICOMReslice sagittal;
    sagittal.image = image0to99(kUserWindow);
    w.setReslices({{DICOMPlane::sagittal, sagittal}});
    w.setActivePanel(5);  // beyond the planes: the last one
    EXPECT_EQ(w.activeImage(), sagittal.image);
    w.setActivePanel(1);
    EXPECT_FALSE(w.activeImage());

    w.setMode(Mode::volume);
    EXPECT_FALSE(w.activeImage());
    w.setVolumeImage(image0to99(kSigmoidFileWindow));
    EXPECT_EQ(w.activeImage(), image0to99(kSigmoidFileWindow));
}

TEST(DICOMWorkspaceDisplay, CanvasCommandsRaiseTheirCounterByOne) {
    DICOMWorkspace w;
    QSignalSpy measurements(&w, &DICOMWorkspace::measurementRevisionChanged);
    QSignalSpy undo(&w, &DICOMWorkspace::undoRevisionChanged);
    w.clearMeasurements();
    w.clearMeasurements();
    w.undoMeasurement();
    EXPECT_EQ(w.measurementRevision(), 2);
    EXPECT_EQ(w.undoRevision(), 1);
    EXPECT_EQ(measurements.count(), 2);
    EXPECT_EQ(undo.count(), 1);
}

}  // namespace
}  // namespace varnholt
