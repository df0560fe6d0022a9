/*
 * Gathers the files of a scan under their resolved path strings, so a file reached twice is held
 * once, and lists them in an order independent of the hash map's.
 */
#include "dicom/dicom_import_candidates.h"

#include <algorithm>

#include "dicom/dicom_error.h"
#include "dicom/dicom_import.h"
#include "dicom/unicode_names.h"

namespace varnholt {

void DICOMImportCandidates::insert(const std::filesystem::path& resolved, std::uintmax_t size) {
    paths.emplace(resolved.string(), size);
    // Checked after the insertion, so a repeated path at the limit still passes and only the
    // 50,001st distinct one throws.
    if (paths.size() > static_cast<size_t>(DICOMImport::kMaximumFiles))
        throw DICOMError("Выбрано больше 50 000 файлов. Откройте папку конкретного исследования");
}

std::vector<DICOMImportCandidate> DICOMImportCandidates::sorted() const {
    struct Keyed {
        std::string normal;
        // Points at the map's own key, which stays valid because nothing changes the map while
        // sorting.
        const std::string* raw;
        std::uintmax_t size;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(paths.size());
    for (const auto& [path, size] : paths) keyed.push_back({normalizedNFC(path), &path, size});
    // UTF-8 byte order is code point order.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.normal != b.normal) return a.normal < b.normal;
        return *a.raw < *b.raw;
    });
    std::vector<DICOMImportCandidate> list;
    list.reserve(keyed.size());
    for (const auto& item : keyed) list.push_back({*item.raw, item.size});
    return list;
}

}  // namespace varnholt
