#pragma once
// The texts an import shows: the summary of a scanned study, the label of its sources and
// the line of one header-scan report.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "intake/scanned_study.h"

namespace varnholt {

/// "Исследований: … · серий: … · файлов DICOM: …" with the notes on missing DICOMDIR
/// files and non-image objects when there are any.
std::string importSummary(const ScannedStudy& study);

/// The last path component of a single source, else "Выбрано источников: N".
std::string sourceLabel(const std::vector<std::filesystem::path>& sources);

/// The status line of one download report: "Загружено R МБ", followed by " из E МБ" when
/// the length is known (expected >= 1); megabytes of 1 000 000 bytes, rounded down.
std::string downloadStatus(std::int64_t received, std::int64_t expected);
/// The progress of one download report: received / expected held inside 0...1, and 0
/// while the length is unknown (expected < 1).
double downloadProgress(std::int64_t received, std::int64_t expected);

/// The status line of one header-scan report.
std::string scanStatus(int done, int total);
/// The progress of one header-scan report: done / total, dividing by 1 below 2 files.
double scanProgress(int done, int total);

}  // namespace varnholt
