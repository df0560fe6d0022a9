#pragma once
// How a DICOM document is named in study lists and pane headings: the teaching study that
// ships with the program is recognised and shown as such, other studies by their date.
#include "dicom/dicom_document.h"

#include <QString>

namespace varnholt {

/// Whether the document belongs to the teaching study: Patient ID (0010,0020) is exactly
/// "SPIDER-029" and Derivation Description (0008,2111) contains the dataset identifier.
bool isSpiderLesson(const DICOMDocument& document);

/// The study date as shown: "Учебная МРТ" for the teaching study; a Study Date (0008,0020)
/// of exactly eight characters, read as YYYYMMDD, as DD.MM.YYYY; any other value unchanged
/// (empty when the document has none).
QString displayDate(const DICOMDocument& document);

}  // namespace varnholt
