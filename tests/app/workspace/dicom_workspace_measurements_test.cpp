// The measurements drawn on a pane stay with it through the view modes and the grids, also
// where a mode change moves the pane to the front or a smaller grid cuts its cell off for a
// while, and go when the study is closed or another one is opened.
#include <gtest/gtest.h>

#include <functional>

#include "test_series.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt {
namespace {

using Mode = DICOMViewMode;
using Tool = DICOMMouseTool;
using test::memorySeries;

/// The four kinds on frame `frame` of series `series`, as a canvas files them.
DICOMMeasurements fourKinds(const std::string& series, const QString& frame) {
    DICOMMeasurements measurements;
    measurements.setAnnotations(
        {series, frame},
        {{Tool::length, {{0, 0}, {3, 0}}, QStringLiteral("3.00 мм")},
         {Tool::angle, {{3, 0}, {0, 0}, {0, 3}}, QStringLiteral("90.0°")},
         {Tool::cobb, {{0, 0}, {3, 0}, {0, 1}, {3, 2}}, QStringLiteral("Кобб 18.4°")},
         {Tool::ellipse, {{0, 0}, {3, 3}}, QStringLiteral("S 7.1 мм²\nμ 1.0 · σ 0.0 \nmin 1.0 · max 1.0")}});
    return measurements;
}

/// A study of two series A and B; the first pane shows A and holds marks on its frame 10.
class WorkspaceMeasurements : public ::testing::Test {
protected:
    void SetUp() override {
        DICOMWorkspaceTestSeam::setSeries(w, {memorySeries("A", 20), memorySeries("B", 6)});
        w.panes()[0]->prepare(w.series()[0], std::nullopt, nullptr);
        w.panes()[0]->setMeasurements(marksOnA);
    }
    const DICOMMeasurements marksOnA = fourKinds("A", "A#10");
    DICOMWorkspace w;
};

TEST_F(WorkspaceMeasurements, StayWithTheFirstPaneThroughModesAndGrids) {
    struct Visit {
        const char* name;
        std::function<void(DICOMWorkspace&)> go;
    };
    const Visit visits[] = {
        {"MPR and back",
         [](DICOMWorkspace& w) {
             w.chooseMode(Mode::mpr);
             w.chooseMode(Mode::original);
         }},
        {"3D and back",
         [](DICOMWorkspace& w) {
             w.chooseMode(Mode::volume);
             w.chooseMode(Mode::original);
         }},
        {"2 × 2 and back",
         [](DICOMWorkspace& w) {
             w.layout(2, 2);
             w.layout(1, 1);
         }},
        {"2 × 2, MPR, 2D",
         [](DICOMWorkspace& w) {
             w.layout(2, 2);
             w.chooseMode(Mode::mpr);
             w.chooseMode(Mode::original);
         }},
    };
    for (const Visit& visit : visits) {
        visit.go(w);
        EXPECT_EQ(w.mode(), Mode::original) << visit.name;
        EXPECT_EQ(w.pane(0)->measurements(), marksOnA) << visit.name;
    }
}

TEST_F(WorkspaceMeasurements, FollowTheirPaneToTheFront) {
    w.layout(1, 2);
    const DICOMPaneRef second = w.pane(1);
    ASSERT_EQ(second->seriesID(), "B");
    const DICOMMeasurements marksOnB = fourKinds("B", "B#3");
    second->setMeasurements(marksOnB);
    w.setActivePanel(1);
    w.chooseMode(Mode::mpr);
    w.chooseMode(Mode::original);
    EXPECT_EQ(w.pane(0), second);
    EXPECT_EQ(w.pane(0)->measurements(), marksOnB);
    w.layout(1, 2);
    EXPECT_EQ(w.pane(1)->measurements(), marksOnA);
}

TEST_F(WorkspaceMeasurements, ComeBackToACellASmallerGridCutOff) {
    w.layout(1, 2);
    const DICOMMeasurements marksOnB = fourKinds("B", "B#3");
    w.pane(1)->setMeasurements(marksOnB);
    w.layout(1, 1);  // one pane shown, both kept
    w.layout(2, 1);
    EXPECT_EQ(w.pane(1)->measurements(), marksOnB);
    w.layout(2, 2);
    w.layout(1, 1);
    w.layout(1, 2);
    EXPECT_EQ(w.pane(0)->measurements(), marksOnA);
    EXPECT_EQ(w.pane(1)->measurements(), marksOnB);

    // A 1 × 3 grid, then 1 × 2 drops the third cell; 1 × 3 again brings its marks back.
    w.layout(1, 3);
    const DICOMMeasurements marksOnThird = fourKinds(w.pane(2)->seriesID().value_or(""), "third#0");
    w.pane(2)->setMeasurements(marksOnThird);
    w.layout(1, 2);
    ASSERT_EQ(w.panes().size(), 2U);
    w.layout(1, 3);
    EXPECT_EQ(w.pane(2)->measurements(), marksOnThird);

    w.layout(1, 2);
    w.resetPanels();
    DICOMWorkspaceTestSeam::setSeries(w, {memorySeries("A", 20), memorySeries("B", 6)});
    w.panes()[0]->prepare(w.series()[0], std::nullopt, nullptr);
    w.layout(1, 3);
    EXPECT_EQ(w.pane(2)->measurements(), DICOMMeasurements{});
}

TEST_F(WorkspaceMeasurements, GoWithTheStudy) {
    const std::function<void(DICOMWorkspace&)> endings[] = {
        [](DICOMWorkspace& w) { w.clear(); },
        [](DICOMWorkspace& w) { w.resetPanels(); },  // what opening another study does first
    };
    for (const auto& end : endings) {
        DICOMWorkspace fresh;
        DICOMWorkspaceTestSeam::setSeries(fresh, w.series());
        fresh.panes()[0]->prepare(fresh.series()[0], std::nullopt, nullptr);
        fresh.panes()[0]->setMeasurements(marksOnA);
        end(fresh);
        for (const DICOMPaneRef& pane : fresh.panes()) EXPECT_EQ(pane->measurements(), DICOMMeasurements{});
    }
}

}  // namespace
}  // namespace varnholt
