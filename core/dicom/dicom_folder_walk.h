#pragma once
// The walk of a chosen folder's whole subtree: every regular file except DICOMDIR
// files, skipping hidden entries and never following or descending symbolic links.
#include <filesystem>
#include <stop_token>

#include "dicom/dicom_import_candidates.h"

namespace varnholt {

/// Throws DICOMError when the folder cannot be opened, Cancelled on a stop request, and
/// the candidate limit's DICOMError. Subfolders that cannot be read are passed over.
void walkFolder(const std::filesystem::path& folder, DICOMImportCandidates& candidates, const std::stop_token& stop);

}  // namespace varnholt
