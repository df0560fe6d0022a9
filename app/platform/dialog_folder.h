#pragma once
// Where the program's file dialogs open: in the folder the user last chose something in,
// kept in the preferences, while that folder still exists; else in the home folder, never
// in the process's working folder.
#include <QSettings>
#include <QString>

class QFileDialog;

namespace varnholt::platform {

/// The preference key of the folder a file dialog last chose in.
inline constexpr char kDialogFolderKey[] = "lastDialogFolder";

/// The remembered folder while it is an existing folder, else the home folder.
QString dialogStartFolder(const QSettings& preferences);

/// Remembers the folder that holds `chosen` (a file or a folder picked in a dialog).
void rememberDialogFolder(QSettings& preferences, const QString& chosen);

/// Opens `dialog` in dialogStartFolder of the user's preferences, or in `startFolder` when
/// one is given, and remembers the folder of its first answer when the user confirms.
void keepDialogFolder(QFileDialog& dialog, const QString& startFolder = QString());

}  // namespace varnholt::platform
