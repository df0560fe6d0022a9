#pragma once
// Files that reach the running program from outside: those named on its command line
// ("Open with") and those a second start hands over. Both go through the same routing as
// the File menu's choice (openFiles), so a file goes where its type says however it came.
#include <QDir>
#include <QStringList>

namespace varnholt {

class LabModel;
class MainWindow;
class RevealServer;

/// Opens the file arguments of `arguments` (launchFiles, against `current`).
void openLaunchFiles(LabModel& model, const QStringList& arguments, const QDir& current);

/// For every second start `reveal` hears from: brings `window` to the front and opens the
/// files it handed over.
void receiveSecondStarts(RevealServer& reveal, MainWindow& window, LabModel& model);

}  // namespace varnholt
