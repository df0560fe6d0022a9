#pragma once
// What an open dialog of the program is asked for, and the seam through which every open
// command shows one: the DICOM viewer's panels, the File menu's dialog and the NIfTI
// dialog all go through one presenter (Qt's dialog in the program, a recording one in
// tests).
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace varnholt {

struct DICOMOpenPanelSettings;

enum class OpenDialogMode {
    anyFile,         // the File menu: studies, volumes, videos and journals, files and folders
    studyFiles,      // DICOM files, DICOMDIR, ZIP archives and folders, several at once
    studyFolders,    // folders only, several at once
    removableMedia,  // folders only, starting where removable media are mounted
    niftiVolume,     // one NIfTI-1 file
};

struct OpenDialogRequest {
    OpenDialogMode mode = OpenDialogMode::anyFile;
    QString title;
    QString confirmLabel;
    bool filesSelectable = true;
    bool foldersSelectable = true;  // a chosen folder is an answer, not only a place to go into
    bool multipleSelection = true;
    QStringList nameFilters;             // empty: every file
    std::optional<QString> startFolder;  // nothing: the folder last used, else the home folder

    friend bool operator==(const OpenDialogRequest&, const OpenDialogRequest&) = default;
};

/// Shows an open dialog for `request` without blocking; `closed` runs once when it closes,
/// with the chosen paths in the dialog's order, or with none when the user cancelled.
using OpenDialogPresenter =
    std::function<void(const OpenDialogRequest& request, std::function<void(QStringList)> closed)>;

/// "Открыть DICOM, МРТ или видео…" of the File menu.
OpenDialogRequest anyFileRequest();
/// The DICOM viewer's open panel as the workspace configures it.
OpenDialogRequest studyRequest(const DICOMOpenPanelSettings& settings);
/// "Открыть NIfTI…": one NIfTI-1 file.
OpenDialogRequest niftiVolumeRequest();

}  // namespace varnholt
