#pragma once
// Where an opened file goes, decided by its extension compared in lower case: "nii" to
// the NIfTI volume import, "json" to the training journal import, "mov", "mp4" and
// "m4v" to the operative video, anything else (no extension and folders included) to
// the DICOM import. "scan.nii.gz" has the extension "gz" and goes to the DICOM import.
#include <QString>
#include <QStringList>

namespace varnholt {

class LabModel;

enum class FileRoute { volume, journal, video, dicom };

/// The route of `path` by its last extension.
FileRoute fileRoute(const QString& path);

/// Status when a journal chosen in the open dialog cannot be imported.
inline constexpr char kJournalOpenFailure[] = "Не удалось открыть файл разбора";

/// The open dialog's choice, in the dialog's order: the first path decides the route.
/// The DICOM route imports all of them together; the other routes take the first only.
void openChosenFiles(LabModel& model, const QStringList& paths);

/// A file the system (or a second start) asks the program to open: whatever its type, it
/// is opened in the DICOM viewer.
void openRequestedFile(LabModel& model, const QString& path);

}  // namespace varnholt
