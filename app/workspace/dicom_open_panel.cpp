#include "workspace/dicom_open_panel.h"

#include <pwd.h>
#include <unistd.h>

#include <system_error>

namespace varnholt {

DICOMOpenPanelSettings openPanelSettings(bool directory, bool volumes) {
    DICOMOpenPanelSettings settings;
    settings.title = volumes ? QStringLiteral("Выберите флешку, диск или папку DICOM")
                             : QStringLiteral("Открыть исследование DICOM");
    settings.filesSelectable = !directory;
    settings.confirmLabel = QStringLiteral("Открыть DICOM");
    if (volumes) settings.startFolder = removableMediaFolder();
    return settings;
}

std::optional<std::filesystem::path> removableMediaFolder() {
    std::vector<std::filesystem::path> candidates;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_name != nullptr) {
        candidates.push_back(std::filesystem::path("/run/media") / user->pw_name);
        candidates.push_back(std::filesystem::path("/media") / user->pw_name);
    }
    candidates.emplace_back("/media");
    for (const auto& folder : candidates) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) return folder;
    }
    return std::nullopt;
}

}  // namespace varnholt
