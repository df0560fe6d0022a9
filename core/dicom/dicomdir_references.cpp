/*
 * Turns the file references of a DICOMDIR into resolved paths below the folder that holds it. Each
 * reference is split into checked parts, and the parts are walked from that folder one entry at a
 * time, with a letter-case fallback served from cached listings. The end of each walk is resolved
 * and must still lie under the base. A reference that fails a check throws, so no partial list is
 * returned.
 */
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dicom/dicom_error.h"
#include "dicom/dicom_file_keys.h"
#include "dicom/dicom_import.h"
#include "dicom/unicode_names.h"
#include "support/cancelled.h"

namespace varnholt {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaximumParts = 64;
constexpr size_t kMaximumReferenceBytes = 4095;

[[noreturn]] void invalidPath() { throw DICOMError("DICOMDIR содержит недопустимый путь"); }

// "DICOM\ST1\IM1" gives three parts. A leading, trailing or doubled separator leaves an empty
// part, and so does an empty reference; all of these are refused below.
std::vector<std::string> referenceParts(const std::string& reference) {
    if (reference.size() > kMaximumReferenceBytes) invalidPath();
    std::string text = reference;
    std::replace(text.begin(), text.end(), '\\', '/');
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = text.find('/', start);
        parts.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (parts.empty() || parts.size() > kMaximumParts) invalidPath();
    for (const auto& part : parts) {
        // ".." would climb out of the folder, and an embedded NUL would cut the path short in
        // system calls.
        if (part.empty() || part == "." || part == ".." || part.find(':') != std::string::npos ||
            part.find('\0') != std::string::npos)
            invalidPath();
    }
    return parts;
}

// Each folder is listed at most once per DICOMDIR: lower-cased name → names having it.
class FolderListings {
public:
    // The pointer stays valid while the listings live, since map nodes do not move and a stored
    // listing is not changed. Null means no name matches.
    const std::vector<std::string>* namesMatching(const fs::path& folder, const std::string& part) {
        auto found = listings.find(folder.string());
        if (found == listings.end()) {
            std::map<std::string, std::vector<std::string>> byLowerName;
            for (auto& name : entryNames(folder)) byLowerName[lowerCased(name)].push_back(std::move(name));
            found = listings.emplace(folder.string(), std::move(byLowerName)).first;
        }
        const auto match = found->second.find(lowerCased(part));
        return match == found->second.end() ? nullptr : &match->second;
    }

private:
    std::map<std::string, std::map<std::string, std::vector<std::string>>> listings;
};

// The entry of the folder for one part: the part as written when something has that
// name, else the one entry whose name differs from it in letter case only. A symbolic
// link there is refused.
fs::path nextLocation(const fs::path& folder, const std::string& part, FolderListings& listings) {
    fs::path next = folder / part;
    std::error_code error;
    auto keys = fileKeys(next, error);
    if (!keys) {
        const auto* names = listings.namesMatching(folder, part);
        // With both "Im1" and "im1" present, "IM1" is ambiguous, so neither is picked and the path
        // stays as written.
        if (names && names->size() == 1) {
            next = folder / names->front();
            keys = fileKeys(next, error);
        }
    }
    // Tested after the fallback, so it covers whichever entry was chosen.
    if (keys && keys->isSymbolicLink) throw DICOMError("Символическая ссылка в пути DICOMDIR");
    return next;
}

}  // namespace

std::vector<fs::path> DICOMImport::referencedFiles(const DICOMDocument& dicomdir, std::stop_token stop) {
    if (dicomdir.references.size() > static_cast<size_t>(kMaximumFiles))
        throw DICOMError("В DICOMDIR больше 50 000 файлов");
    // Comes before the path check: a document without references needs no path.
    if (dicomdir.references.empty()) return {};
    if (dicomdir.path.empty()) throw DICOMError("Не удалось прочитать DICOMDIR");
    const fs::path base = resolvedPath(dicomdir.path.parent_path());
    // The closing slash keeps "/media/cd2/a" from passing as inside "/media/cd". The root already
    // ends in one, and "//" would match nothing.
    const std::string prefix = base == "/" ? std::string("/") : base.string() + "/";

    FolderListings listings;
    std::vector<fs::path> files;
    files.reserve(dicomdir.references.size());
    for (const auto& reference : dicomdir.references) {
        throwIfStopped(stop);
        fs::path current = base;
        // A case-corrected folder becomes the start for the next part, so each level can differ in
        // case.
        for (const auto& part : referenceParts(reference)) current = nextLocation(current, part, listings);
        fs::path resolved = resolvedPath(current);
        if (!resolved.string().starts_with(prefix)) throw DICOMError("Ссылка DICOMDIR выходит за пределы носителя");
        // Results keep the order of the references, repeats included.
        files.push_back(std::move(resolved));
    }
    return files;
}

}  // namespace varnholt
