#pragma once
// What the cabinet workspace uses of the DICOM viewer and of the window, bound by the
// shell: the viewer's open study, the hand-over of downloaded files, the per-process
// scratch folder and the switch to the DICOM screen.
#include <QUuid>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace varnholt {

struct CabinetViewer {
    /// The viewer's open study; renewed on every reset of it.
    std::function<QUuid()> studyGeneration;
    /// The viewer imports.
    std::function<bool()> busy;
    /// Closes the open study (synchronous).
    std::function<void()> clear;
    /// Hands `files` in `folder` to the viewer, which owns the folder from then on; `answer`
    /// gets the new study generation when the import replaced the study, else nothing.
    /// `caller` stopping cancels the import while it has not committed.
    std::function<void(std::vector<std::filesystem::path> files, std::filesystem::path folder,
                       std::function<void(std::optional<QUuid>)> answer, std::stop_token caller)>
        openCabinetFiles;
    /// A new private folder inside the per-process scratch folder; throws when it cannot.
    std::function<std::filesystem::path()> makeJobFolder;
    /// The window shows the DICOM screen of the imaging section.
    std::function<void()> showDICOM;
};

}  // namespace varnholt
