#include "dicom/dicom_import_candidates.h"

#include <algorithm>

#include "dicom/dicom_error.h"
#include "dicom/dicom_import.h"
#include "dicom/unicode_names.h"

namespace varnholt {

void DICOMImportCandidates::insert(const std::filesystem::path& resolved) {
    paths.insert(resolved.string());
    if (paths.size() > static_cast<size_t>(DICOMImport::kMaximumFiles))
        throw DICOMError("Выбрано больше 50 000 файлов. Откройте папку конкретного исследования");
}

std::vector<std::filesystem::path> DICOMImportCandidates::sorted() const {
    struct Keyed {
        std::string normal;
        const std::string* raw;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(paths.size());
    for (const auto& path : paths) keyed.push_back({normalizedNFC(path), &path});
    // UTF-8 byte order is code point order.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.normal != b.normal) return a.normal < b.normal;
        return *a.raw < *b.raw;
    });
    std::vector<std::filesystem::path> list;
    list.reserve(keyed.size());
    for (const auto& item : keyed) list.emplace_back(*item.raw);
    return list;
}

}  // namespace varnholt
