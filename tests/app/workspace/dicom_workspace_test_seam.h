#pragma once
// Test-only writes of the workspace state that only the import makes: fixtures that need
// a loaded series list, a busy screen, an error or a status without running an import,
// and those that look at the workspace's tasks.
#include <QString>
#include <QUuid>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "workspace/dicom_workspace.h"

namespace varnholt {

struct DICOMWorkspaceTestSeam {
    static void setSeries(DICOMWorkspace& workspace, std::vector<DICOMSeries> series) {
        workspace.setSeries(std::move(series));
    }
    static void setBusy(DICOMWorkspace& workspace, bool busy) { workspace.setBusy(busy); }
    static void setError(DICOMWorkspace& workspace, std::optional<QString> error) {
        workspace.setError(std::move(error));
    }
    static void setStatus(DICOMWorkspace& workspace, const QString& status) { workspace.setStatus(status); }
    static void setStudyGeneration(DICOMWorkspace& workspace, const QUuid& generation) {
        workspace.setStudyGeneration(generation);
    }
    static void setTemporary(DICOMWorkspace& workspace, std::vector<std::filesystem::path> locations) {
        workspace.temporary_ = std::move(locations);
    }
    /// Stands in for the cine loop's task, so that a test sees whether it is cancelled.
    static void setCineTask(DICOMWorkspace& workspace, platform::TaskHandle task) {
        workspace.cineTask_ = std::move(task);
    }
    static const platform::TaskHandle& cineTask(const DICOMWorkspace& workspace) { return workspace.cineTask_; }
    static bool runsAnyTask(const DICOMWorkspace& workspace) {
        return workspace.fieldTask_ || workspace.importTask_ || workspace.volumeTask_ || workspace.renderTask_ ||
               workspace.cineTask_;
    }
    static bool downloads(const DICOMWorkspace& workspace) { return workspace.download_ != nullptr; }
};

}  // namespace varnholt
