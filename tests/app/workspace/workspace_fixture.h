#pragma once
// A workspace with a hand-wound cine clock and series written at test time.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "manual_cine_clock.h"
#include "spin_until.h"
#include "support/test_folder.h"
#include "workspace/dicom_workspace.h"
#include "test_series.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt::test {

class WorkspaceTest : public testing::Test {
protected:
    void SetUp() override {
        workspace = std::make_unique<DICOMWorkspace>();
        workspace->setCineClock(clock.clock());
        workspace->setPowerState([this] { return savingPower; });
    }
    void TearDown() override { workspace.reset(); }

    /// Loads the series as the import would and shows the first one.
    std::vector<DICOMSeries> show(const std::vector<TestSeries>& study) {
        std::vector<DICOMSeries> series = writeTestStudy(folder, study);
        DICOMWorkspaceTestSeam::setSeries(*workspace, series);
        workspace->selectForPanel(series.front().id, std::nullopt, std::nullopt);
        EXPECT_TRUE(loaded(workspace->pane(0)));
        return series;
    }

    /// Waits until the pane's request has ended.
    static bool loaded(const DICOMPaneRef& pane) {
        return spinUntil([&] { return !pane->loading(); }, 10000);
    }
    static float shownSample(const DICOMPane& pane) { return pane.image() ? (*pane.image()->values)[0] : -1.0f; }

    TestFolder folder{currentTestName()};
    ManualCineClock clock;
    bool savingPower = false;
    std::unique_ptr<DICOMWorkspace> workspace;
};

}  // namespace varnholt::test
