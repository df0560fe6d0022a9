#pragma once
// Where the program's open commands show their dialogs and send the answers.
#include <QObject>

#include "shell/open_dialog_request.h"

namespace varnholt {

class LabModel;

/// Lets every open command show its dialog through `present`, for as long as `context`
/// lives:
/// - the DICOM viewer's open panel (its tiles, menus, start page and keys): the chosen
///   locations open in the viewer;
/// - the File menu's dialog, while LabModel::openFileRequested is set: the choice goes
///   through the file routing (openFiles);
/// - the NIfTI dialog, while LabModel::openVolumeRequested is set: the chosen file is
///   imported as the NIfTI volume.
/// Each request is cleared when its dialog closes; a cancelled dialog changes nothing else.
void connectOpenDialogs(LabModel& model, QObject* context, OpenDialogPresenter present);

}  // namespace varnholt
