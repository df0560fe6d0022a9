/*
 * Builds the descriptions that the presenter turns into dialogs. Two are fixed and one is
 * translated from the DICOM viewer's own settings; no dialog is shown here.
 */
#include "shell/open_dialog_request.h"

#include <QFile>

#include "workspace/dicom_open_panel.h"

namespace varnholt {

OpenDialogRequest anyFileRequest() {
    // The defaults already allow files, folders and multiple selection without a filter.
    OpenDialogRequest request;
    request.mode = OpenDialogMode::anyFile;
    request.title = QStringLiteral("Открыть DICOM, МРТ или видео");
    request.confirmLabel = QStringLiteral("&Открыть");
    return request;
}

OpenDialogRequest studyRequest(const DICOMOpenPanelSettings& settings) {
    OpenDialogRequest request;
    // Removable media takes precedence: with it set, the mode is removableMedia even if files are
    // selectable. Otherwise filesSelectable alone picks between the two study modes.
    if (settings.removableMedia)
        request.mode = OpenDialogMode::removableMedia;
    else
        request.mode = settings.filesSelectable ? OpenDialogMode::studyFiles : OpenDialogMode::studyFolders;
    request.title = settings.title;
    request.confirmLabel = settings.confirmLabel;
    request.filesSelectable = settings.filesSelectable;
    request.foldersSelectable = settings.foldersSelectable;
    request.multipleSelection = settings.multipleSelection;
    // The path's native bytes are decoded with Qt's file name encoding. Without a folder the field
    // stays empty.
    if (settings.startFolder) request.startFolder = QFile::decodeName(settings.startFolder->c_str());
    return request;
}

OpenDialogRequest niftiVolumeRequest() {
    OpenDialogRequest request;
    request.mode = OpenDialogMode::niftiVolume;
    request.title = QStringLiteral("Открыть NIfTI");
    request.confirmLabel = QStringLiteral("&Открыть");
    request.foldersSelectable = false;
    request.multipleSelection = false;
    // The second filter keeps files with another suffix within reach.
    request.nameFilters = {QStringLiteral("Том NIfTI-1 (*.nii *.NII)"), QStringLiteral("Все файлы (*)")};
    return request;
}

}  // namespace varnholt
