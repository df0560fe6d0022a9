/*
 * Builds the open panel's settings from two flags and finds the start folder for removable media
 * by testing candidate folders in order.
 */
#include "workspace/dicom_open_panel.h"

#include <system_error>

#include "platform/removable_volumes.h"

namespace varnholt {

DICOMOpenPanelSettings openPanelSettings(bool directory, bool volumes) {
    DICOMOpenPanelSettings settings;
    settings.title = volumes ? QStringLiteral("Выберите флешку, диск или папку DICOM")
                             : QStringLiteral("Открыть исследование DICOM");
    settings.filesSelectable = !directory;
    settings.confirmLabel = QStringLiteral("Открыть DICOM");
    settings.removableMedia = volumes;
    if (volumes) settings.startFolder = removableMediaFolder();
    return settings;
}

std::optional<std::filesystem::path> removableMediaFolder() {
    std::vector<std::filesystem::path> candidates = platform::userMediaFolders();
    // Comes last, so the user's own media folders win when they exist.
    candidates.emplace_back("/media");
    for (const auto& folder : candidates) {
        // With an error code, an unreadable or missing folder counts as not found instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) return folder;
    }
    return std::nullopt;
}

}  // namespace varnholt
