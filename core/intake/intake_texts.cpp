/*
 * Turns the counts and byte totals of an import into Russian display texts and progress fractions.
 * Each function depends only on its arguments and keeps no state.
 */
#include "intake/intake_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace varnholt {

std::string importSummary(const ScannedStudy& study) {
    // Several series can share one study, so the identifiers go through a set: three series from
    // two studies show 2 studies and 3 series.
    std::set<std::string> studies;
    for (const auto& series : study.series) studies.insert(series.first().studyID());
    const auto& result = study.result;
    std::string text = fmt::format("Исследований: {} · серий: {} · файлов DICOM: {}", studies.size(),
                                   study.series.size(), result.documents.size());
    if (result.missingReferences > 0)
        text += fmt::format(" · отсутствуют файлы DICOMDIR: {}", result.missingReferences);
    if (result.nonImage > 0)
        text += fmt::format(" · документов/прочих объектов: {} (не отображаются)", result.nonImage);
    return text;
}

std::string sourceLabel(const std::vector<fs::path>& sources) {
    if (sources.size() != 1) return fmt::format("Выбрано источников: {}", sources.size());
    // Normalizing works on the text alone and does not read the disk: "scans/x/.." becomes
    // "scans/", whose empty file name then leads to "scans".
    fs::path source = sources.front().lexically_normal();
    if (source.filename().empty()) source = source.parent_path();  // "folder/" names the folder
    return source.filename().string();
}

namespace {

constexpr std::int64_t kBytesPerMegabyte = 1'000'000;

}  // namespace

std::string downloadStatus(std::int64_t received, std::int64_t expected) {
    std::string text = fmt::format("Загружено {} МБ", received / kBytesPerMegabyte);
    if (expected >= 1) text += fmt::format(" из {} МБ", expected / kBytesPerMegabyte);
    return text;
}

double downloadProgress(std::int64_t received, std::int64_t expected) {
    if (expected < 1) return 0;
    // A server can send more than it announced; 120 bytes of 100 stay at 1.0.
    return std::clamp(static_cast<double>(received) / static_cast<double>(expected), 0.0, 1.0);
}

std::string scanStatus(int done, int total) { return fmt::format("Проверено {} из {} файлов", done, total); }

double scanProgress(int done, int total) {
    // An empty scan divides by 1 instead of 0, so 0 of 0 gives 0; 1 of 4 gives 0.25.
    return static_cast<double>(done) / static_cast<double>(total < 2 ? 1 : total);
}

}  // namespace varnholt
