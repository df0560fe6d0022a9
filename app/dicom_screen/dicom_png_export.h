#pragma once
// The PNG export of the DICOM screen: the active image encoded exactly as displayed
// (window, inversion, mirroring, quarter turns) and offered in a save dialog that
// proposes "Ombrisk-slice.png". The saved file is new and private (0600); an existing file
// is replaced only after the dialog asked the user. Every failure goes to the workspace's
// error line; closing the dialog without a name is no failure.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace varnholt {

class DICOMWorkspace;

/// The one sentence for every reason the active image cannot be exported now.
inline const QString kExportNotReady = QStringLiteral("Дождитесь загрузки выбранного изображения.");

/// The name the save dialog proposes.
inline const QString kExportFileName = QStringLiteral("Ombrisk-slice.png");

/// Stops cine, then encodes the active image as displayed. Nothing, with the workspace's
/// error set to kExportNotReady, while a render or an import runs, while the active pane
/// loads, without an active image, or when it cannot be presented or encoded.
std::optional<QByteArray> encodeActivePNG(DICOMWorkspace& workspace);

/// The sentence for a save that failed with the system error `error` ("Снимок не сохранён:
/// …"), in Russian for the causes a user meets.
QString saveFailure(int error);

/// Saves `png` at the path a save dialog answered: `existed` says whether the dialog
/// accepted a file that was there (and so asked before replacing it). A failure is
/// reported in the workspace's error line in the words of the interface.
void savePNG(DICOMWorkspace& workspace, const QByteArray& png, const QString& path, bool existed);

/// The save dialog for `png` over `parent`: Qt's own dialog, PNG only, the proposed name,
/// a question before replacing a file. `finished` runs once the dialog has closed,
/// whether it saved, failed or was cancelled.
QFileDialog* presentPNGSaveDialog(QWidget* parent, DICOMWorkspace& workspace, QByteArray png,
                                  std::function<void()> finished = {});

}  // namespace varnholt
