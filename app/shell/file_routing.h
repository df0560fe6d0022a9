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

/// Status when a journal cannot be imported.
inline constexpr char kJournalOpenFailure[] = "Не удалось открыть файл разбора";

/// Imports the NIfTI-1 file at `path` whatever its name, in the imaging section.
void openVolume(LabModel& model, const QString& path);

/// Opens `paths` as one request, in their order: the first path decides the route. The
/// DICOM route imports all of them together; the other routes take the first only. Every
/// way a file arrives goes through here: the File menu's dialog, the command line and a
/// second start (arriving_files.h).
void openFiles(LabModel& model, const QStringList& paths);

}  // namespace varnholt
