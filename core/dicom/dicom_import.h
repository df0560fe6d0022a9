#pragma once
// The header scan: what the user chose (files, folders, DICOMDIR media, the folder an
// archive was unpacked into) to the DICOM documents the viewer can show, without
// decoding pixels.
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "dicom/dicom_document.h"
#include "dicom/dicom_series.h"

namespace varnholt {

struct DICOMImportResult {
    std::vector<DICOMDocumentRef> documents;  // image documents, in sorted candidate order
    int examined = 0;
    int rejected = 0;
    int nonImage = 0;
    int missingReferences = 0;

    std::vector<DICOMSeries> series() const { return DICOMSeries::group(documents); }
};

namespace DICOMImport {

inline constexpr int kMaximumFiles = 50'000;

/// The failure of a chosen location that cannot be looked at or listed (gone, no
/// permission), in place of the system's own text.
inline constexpr const char* kUnreadableLocationMessage = "Не удалось прочитать выбранную папку";

/// Called with (done, total) every 20 files and for the last one; from the scanning thread.
using Progress = std::function<void(int done, int total)>;

/// Scans the chosen locations, each an absolute path. Throws DICOMError, or Cancelled
/// when stop is requested.
DICOMImportResult scan(const std::vector<std::filesystem::path>& locations, const Progress& progress,
                       std::stop_token stop = {});

/// The files a DICOMDIR document refers to, confined to its folder.
std::vector<std::filesystem::path> referencedFiles(const DICOMDocument& dicomdir, std::stop_token stop = {});

/// The cheap byte test: "DICM" at 128, or a plausible first group. Reads ≤ 132 bytes.
bool looksLikeDICOM(const std::filesystem::path& file);

}  // namespace DICOMImport

}  // namespace varnholt
