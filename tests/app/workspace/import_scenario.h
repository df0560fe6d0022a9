#pragma once
// A workspace under test with a record of what the import showed, plus the folders the
// scenario writes its studies into.
#include <gtest/gtest.h>

#include <QObject>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "spin_until.h"
#include "support/test_folder.h"
#include "workspace/dicom_scratch.h"
#include "workspace/dicom_workspace.h"
#include "workspace/test_series.h"

namespace varnholt::test {

class ImportScenario : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&workspace, &DICOMWorkspace::statusChanged, &workspace,
                         [this] { statuses.push_back(workspace.status().toStdString()); });
        QObject::connect(&workspace, &DICOMWorkspace::progressChanged, &workspace,
                         [this] { progresses.push_back(workspace.progress()); });
    }

    /// Waits until the running import has ended.
    bool waitForImport() {
        return spinUntil([this] { return !workspace.busy(); });
    }
    /// Opens `locations` and waits for the end of the import.
    bool openAndWait(std::vector<std::filesystem::path> locations) {
        workspace.open(std::move(locations));
        return waitForImport();
    }
    /// A folder `name` below the scenario's folder holding one series.
    std::filesystem::path studyFolder(const std::string& name, TestSeries series = {}) {
        const auto path = folder / name;
        std::filesystem::create_directories(path);
        writeTestSeries(path, series);
        return path;
    }
    /// The entries of the process scratch folder.
    static std::set<std::filesystem::path> scratchEntries() {
        std::set<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::directory_iterator(DICOMScratch::shared().folder()))
            entries.insert(entry.path());
        return entries;
    }
    std::optional<std::string> shownSeries(int pane = 0) const {
        if (pane >= static_cast<int>(workspace.panes().size())) return std::nullopt;
        return workspace.panes()[static_cast<size_t>(pane)]->seriesID();
    }

    TestFolder folder{currentTestName()};
    DICOMWorkspace workspace;
    std::vector<std::string> statuses;
    std::vector<double> progresses;
};

}  // namespace varnholt::test
