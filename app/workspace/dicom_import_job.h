#pragma once
// The steps of a study import that run away from the UI thread, and the small rules the
// workspace applies around them, as plain functions: the header scan with its grouping,
// the checks that refuse a result, the recognition of the teaching archive, the texts
// the import shows, and which of the open study's folders a new import still needs.
// None of them touches the workspace; every long one polls a stop_token.
#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "dicom/dicom_import.h"
#include "dicom/dicom_series.h"

namespace varnholt {

/// What the header scan found, already grouped into series.
struct ScannedStudy {
    DICOMImportResult result;
    std::vector<DICOMSeries> series;  // DICOMSeries::group of result.documents
};

/// Scans `sources` (files, folders, DICOMDIR files, unpacked archives) and groups the
/// documents. Throws what the scan throws (DICOMError, filesystem_error, Cancelled).
ScannedStudy scanStudy(const std::vector<std::filesystem::path>& sources,
                       const DICOMImport::Progress& progress, std::stop_token stop);

/// The scan's progress callback for a scan running on a worker thread: each report is
/// handed to `report` on the application's main thread, and the scan goes on only after
/// it has run (or once `stop` is requested, or when `receiver` has gone meanwhile, in
/// which case `report` is skipped). Build it on the main thread.
DICOMImport::Progress progressOnMainThread(QObject* receiver, std::function<void(int, int)> report,
                                           std::stop_token stop);

/// Refuses a scan that found nothing to show: throws DICOMError naming the counts.
void requireSeries(const ScannedStudy& study);

/// With an expected Study Instance UID every document must carry it, and with an expected
/// Series Instance UID as well that one; a series UID alone is not checked. Throws
/// DICOMError with the refusal shown for a study sent by the wrong server.
void requireExpectedIdentity(const std::vector<DICOMDocumentRef>& documents,
                             const std::optional<std::string>& expectedStudyUID,
                             const std::optional<std::string>& expectedSeriesUID);

/// The name under which the teaching archive ships.
inline constexpr std::string_view teachingArchiveName = "SPIDER29-DICOM.zip";
/// The largest teaching archive whose digest is worth computing.
inline constexpr std::uintmax_t teachingArchiveMaximumSize = 19'999'999;

/// True exactly when `sources` is one file named like the teaching archive, of at most
/// the maximum size, whose SHA-256 in lower-case hex equals `digest`. Never throws:
/// anything unreadable answers false.
bool isTeachingArchive(const std::vector<std::filesystem::path>& sources, std::string_view digest);

/// SHA-256 of a whole file (read memory-mapped) as 64 lower-case hex digits, or nothing
/// when the file cannot be read or is larger than `maximumSize`.
std::optional<std::string> fileSHA256(const std::filesystem::path& file, std::uintmax_t maximumSize);

/// "Исследований: … · серий: … · файлов DICOM: …" with the notes on missing DICOMDIR
/// files and non-image objects when there are any.
std::string importSummary(const ScannedStudy& study);

/// The last path component of a single source, else "Выбрано источников: N".
std::string sourceLabel(const std::vector<std::filesystem::path>& sources);

/// The status line of one header-scan report.
std::string scanStatus(int done, int total);
/// The progress of one header-scan report: done / total, dividing by 1 below 2 files.
double scanProgress(int done, int total);

/// True when `location` is `folder` itself or lies somewhere below it (compared after
/// resolving both paths as far as they exist).
bool liesWithin(const std::filesystem::path& location, const std::filesystem::path& folder);

/// The open study's owned locations split for a commit: those holding one of the new
/// study's sources are kept (the new study takes them over), the rest are deleted.
struct OwnedLocations {
    std::vector<std::filesystem::path> kept;
    std::vector<std::filesystem::path> released;
};
OwnedLocations splitOwnedLocations(const std::vector<std::filesystem::path>& owned,
                                   const std::vector<std::filesystem::path>& sources);

/// Deletes each location with everything below it; failures are ignored.
void removeLocations(const std::vector<std::filesystem::path>& locations);

}  // namespace varnholt
