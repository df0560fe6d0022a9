#pragma once
// The header scan of an import with its grouping, and the checks that refuse its result.
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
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
ScannedStudy scanStudy(const std::vector<std::filesystem::path>& sources, const DICOMImport::Progress& progress,
                       std::stop_token stop);

/// Refuses a scan that found nothing to show: throws DICOMError naming the counts.
void requireSeries(const ScannedStudy& study);

/// With an expected Study Instance UID every document must carry it, and with an expected
/// Series Instance UID as well that one; a series UID alone is not checked. Throws
/// DICOMError with the refusal shown for a study sent by the wrong server.
void requireExpectedIdentity(const std::vector<DICOMDocumentRef>& documents,
                             const std::optional<std::string>& expectedStudyUID,
                             const std::optional<std::string>& expectedSeriesUID);

}  // namespace varnholt
