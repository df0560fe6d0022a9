/*
 * Runs the header scan, groups its documents into series and offers two checks that throw when the
 * result must not be shown. The checks are separate from the scan, so the caller has to run them;
 * runStudyIntake does so right after scanning.
 */
#include "intake/scanned_study.h"

#include <fmt/format.h>

#include "dicom/dicom_error.h"
#include "dicom/dicom_tag_keys.h"

namespace fs = std::filesystem;

namespace varnholt {

ScannedStudy scanStudy(const std::vector<fs::path>& sources, const DICOMImport::Progress& progress,
                       std::stop_token stop) {
    ScannedStudy study;
    study.result = DICOMImport::scan(sources, progress, stop);
    study.series = DICOMSeries::group(study.result.documents);
    return study;
}

void requireSeries(const ScannedStudy& study) {
    if (!study.series.empty()) return;
    const auto& result = study.result;
    throw DICOMError(
        fmt::format("В источнике не найдено поддерживаемых DICOM-изображений. Файлы: {}, другие DICOM-объекты: {}, "
                    "недоступные ссылки DICOMDIR: {}. Ссылка должна вести на DICOM или ZIP, а не на веб-страницу",
                    result.examined, result.nonImage, result.missingReferences));
}

void requireExpectedIdentity(const std::vector<DICOMDocumentRef>& documents,
                             const std::optional<std::string>& expectedStudyUID,
                             const std::optional<std::string>& expectedSeriesUID) {
    if (!expectedStudyUID) return;
    const auto matches = [](const DICOMDocument& document, std::string_view key, const std::string& expected) {
        // A document without the tag counts as a mismatch, and the text must be equal character
        // for character.
        const auto value = document.tag(key);
        return value && *value == expected;
    };
    // One wrong document among a hundred refuses the whole set. An empty list passes, which is why
    // runStudyIntake calls requireSeries first.
    for (const auto& document : documents) {
        const bool ok = !document->tags.empty() && matches(*document, tag_key::kStudyInstanceUID, *expectedStudyUID) &&
                        (!expectedSeriesUID || matches(*document, tag_key::kSeriesInstanceUID, *expectedSeriesUID));
        if (!ok) throw DICOMError("PACS вернул снимки другого исследования или серии. Загрузка отклонена.");
    }
}

}  // namespace varnholt
