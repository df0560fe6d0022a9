#pragma once
// The documents of many files whose headers are read in one exchange with a codec worker
// (dicom_codec_headers.h), as a study's scan reads them.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "dicom/dicom_document.h"

namespace varnholt {

/// Called for every path in order: its document, or nothing when the file is no readable
/// DICOM file or its metadata cannot be read into a document.
using ScannedDocumentReceiver = std::function<void(std::size_t index, std::optional<DICOMDocument> document)>;

/// Reads the documents of paths on one codec worker. Throws what the codec throws when it
/// cannot go on, and what receive throws.
void scanDocuments(std::span<const std::string> paths, const ScannedDocumentReceiver& receive);

}  // namespace varnholt
