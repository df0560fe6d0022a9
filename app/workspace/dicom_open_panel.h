#pragma once
// What the open panel of the DICOM screen offers: the workspace decides it, the screen
// shows it (a non-native file dialog, since files and folders are chosen together).
#include <QString>

#include <filesystem>
#include <optional>

namespace varnholt {

struct DICOMOpenPanelSettings {
    QString title;
    bool filesSelectable = true;
    bool foldersSelectable = true;
    bool multipleSelection = true;
    bool createFolders = false;
    QString confirmLabel;
    std::optional<std::filesystem::path> startFolder;  // nothing: the panel's own choice
    bool removableMedia = false;                       // the panel is for a flash drive or a disc

    friend bool operator==(const DICOMOpenPanelSettings&, const DICOMOpenPanelSettings&) = default;
};

/// The panel for choosing a study: folders only when `directory` is set; with `volumes`
/// it is titled for removable media and starts where they are mounted.
DICOMOpenPanelSettings openPanelSettings(bool directory, bool volumes);

/// Where this user's removable media are mounted: the first existing folder of
/// /run/media/<user>, /media/<user> and /media, else nothing.
std::optional<std::filesystem::path> removableMediaFolder();

}  // namespace varnholt
