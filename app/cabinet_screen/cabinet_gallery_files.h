#pragma once
// Which of an image list's files the file block shows and which of those it offers to the
// DICOM viewer, and how a file's size reads.
#include <QLocale>
#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cabinet/cabinet_records.h"
#include "cabinet/ombrisk_images.h"

namespace varnholt {

/// The files of `images` in their order; in the account's own images (`personal`) only
/// those whose name holds `query` under the lists' search rule. A doctor's view of a
/// patient's imaging is never filtered.
std::vector<CabinetFile> visibleGalleryFiles(const OmbriskImages& images, bool personal, const QString& query,
                                             const QLocale& locale);

/// Whether a file of this name goes to the DICOM viewer: its extension (after the last
/// ".", none when there is no dot), in lower case, is not one of a photo or a document.
bool isDICOMCandidate(std::string_view name);

/// The members of `files` that are DICOM candidates, in their order.
std::vector<CabinetFile> dicomCandidates(const std::vector<CabinetFile>& files);

/// A byte count in decimal units, as `locale` writes it ("1,5 МБ").
QString cabinetFileSize(int64_t bytes, const QLocale& locale);

}  // namespace varnholt
