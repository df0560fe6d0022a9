/*
 * Pure functions that filter an image list by search text and by file name and put a byte count
 * into words. They keep no state; the filters return copies in the original order, so callers may
 * hold the result after the list changes.
 */
#include "cabinet_screen/cabinet_gallery_files.h"

#include <algorithm>
#include <array>

#include "cabinet_screen/cabinet_search.h"
#include "platform/russian_file_details.h"

namespace varnholt {

namespace {
// Entries must be lower case and without the dot, because isDICOMCandidate() compares them with a
// lowered extension.
constexpr std::array<std::string_view, 5> kNotDICOM{"jpg", "jpeg", "png", "pdf", "heic"};
}

std::vector<CabinetFile> visibleGalleryFiles(const OmbriskImages& images, bool personal, const QString& query,
                                             const QLocale& locale) {
    if (!personal || query.isEmpty()) return images.files;
    std::vector<CabinetFile> shown;
    std::copy_if(images.files.begin(), images.files.end(), std::back_inserter(shown), [&](const CabinetFile& file) {
        return cabinetTextMatches(QString::fromStdString(file.name), query, locale);
    });
    return shown;
}

// Works by exclusion, so unknown extensions pass: "scan.001" gives "001" and is a candidate,
// "photo.JPG" gives "jpg" and is not. A name ending in a dot has an empty extension and passes
// too.
bool isDICOMCandidate(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return true;
    // Only ASCII letters are lowered: the extensions compared against are ASCII.
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return std::find(kNotDICOM.begin(), kNotDICOM.end(), extension) == kNotDICOM.end();
}

std::vector<CabinetFile> dicomCandidates(const std::vector<CabinetFile>& files) {
    std::vector<CabinetFile> candidates;
    std::copy_if(files.begin(), files.end(), std::back_inserter(candidates),
                 [](const CabinetFile& file) { return isDICOMCandidate(file.name); });
    return candidates;
}

QString cabinetFileSize(int64_t bytes, const QLocale& locale) {
    // Below a kilobyte the word takes its Russian plural, which Qt's unit lacks.
    if (bytes >= 0 && bytes < 1000) return platform::russianByteCount(bytes);
    // Takes counts from 1000 up, with one decimal and steps of 1000: 1500 bytes become 1.5
    // kilobytes, written with the locale's decimal sign.
    return locale.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

}  // namespace varnholt
