#include "dicom/dicom_import.h"

#include <memory>
#include <optional>

#include "dicom/dicom_error.h"
#include "dicom/dicom_file_keys.h"
#include "dicom/dicom_folder_walk.h"
#include "dicom/dicom_import_candidates.h"
#include "dicom/unicode_names.h"
#include "dicom_codec_workers.h"
#include "support/cancelled.h"
#include "support/ordered_work.h"

namespace varnholt {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaximumFileSize = 1'024'000'000;
// Headers read before the one counted next, at most.
constexpr size_t kReadAhead = 256;

bool readableSize(const std::optional<std::uintmax_t>& size) { return size && *size >= 1 && *size <= kMaximumFileSize; }

// What one scan gathers before any header is read.
struct Collection {
    DICOMImportCandidates candidates;
    int missingReferences = 0;
};

// Adds the regular files a DICOMDIR refers to; returns how many were added and counts
// the references that lead to no regular file.
int includeReferences(const fs::path& dicomdir, Collection& collection, const std::stop_token& stop) {
    std::error_code error;
    const auto keys = fileKeys(dicomdir, error);
    if (!keys || !keys->isRegularFile || keys->isSymbolicLink || !readableSize(keys->size) ||
        !DICOMImport::looksLikeDICOM(dicomdir))
        throw DICOMError("Не удалось прочитать DICOMDIR");
    const auto document = DICOMDocument::read(dicomdir);
    int added = 0;
    for (const auto& file : DICOMImport::referencedFiles(document, stop)) {
        throwIfStopped(stop);
        const auto fileKind = fileKeys(file, error);
        if (fileKind && fileKind->isRegularFile && !fileKind->isSymbolicLink) {
            collection.candidates.insert(resolvedPath(file));
            ++added;
        } else {
            ++collection.missingReferences;
        }
    }
    return added;
}

// The first entry named DICOMDIR (any case) among a chosen folder's own entries.
std::optional<fs::path> folderDICOMDIR(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (isDICOMDIRName(entry->path().filename().string())) return entry->path();
    }
    if (error) throw DICOMError(DICOMImport::kUnreadableLocationMessage);
    return std::nullopt;
}

void collectFolder(const fs::path& folder, Collection& collection, const std::stop_token& stop) {
    if (const auto dicomdir = folderDICOMDIR(folder); dicomdir && isRegularFile(*dicomdir)) {
        const int missingBefore = collection.missingReferences;
        try {
            if (includeReferences(*dicomdir, collection, stop) > 0 && collection.missingReferences == missingBefore)
                return;
        } catch (...) {
            // The folder's own DICOMDIR is only a shortcut: whatever went wrong, walk it.
        }
        throwIfStopped(stop);
    }
    walkFolder(folder, collection.candidates, stop);
}

void collect(const fs::path& location, Collection& collection, const std::stop_token& stop) {
    throwIfStopped(stop);
    if (!location.is_absolute()) throw DICOMError("Для импорта нужен локальный файл или папка");
    std::error_code error;
    const auto found = fileKeys(location, error);
    if (!found) throw DICOMError(DICOMImport::kUnreadableLocationMessage);
    const DICOMFileKeys& keys = *found;
    if (keys.isSymbolicLink) throw DICOMError("Выберите исходную папку или файл, а не ссылку");
    if (keys.isDirectory) {
        collectFolder(location, collection, stop);
    } else if (keys.isRegularFile) {
        if (isDICOMDIRName(location.filename().string()))
            includeReferences(location, collection, stop);
        else
            collection.candidates.insert(resolvedPath(location));
    }
}

}  // namespace

DICOMImportResult DICOMImport::scan(const std::vector<fs::path>& locations, const Progress& progress,
                                    std::stop_token stop) {
    Collection collection;
    for (const auto& location : locations) collect(location, collection, stop);

    throwIfStopped(stop);
    const auto files = collection.candidates.sorted();
    DICOMImportResult result;
    result.examined = static_cast<int>(files.size());
    const int total = result.examined;
    // The headers are read on as many threads as the codec has workers; the results are
    // counted and reported in the sorted order, as one after the other.
    enum class Kind { rejected, image, nonImage, skipped };
    struct Outcome {
        Kind kind = Kind::skipped;
        DICOMDocumentRef document;
    };
    const std::function<Outcome(size_t)> read = [&](size_t i) -> Outcome {
        if (stop.stop_requested()) return {};
        const fs::path& file = files[i];
        std::error_code error;
        const auto keys = fileKeys(file, error);
        if (!keys || !readableSize(keys->size) || !looksLikeDICOM(file)) return {Kind::rejected, nullptr};
        try {
            auto document = DICOMDocument::read(file);
            if (!document.isImage()) return {Kind::nonImage, nullptr};
            return {Kind::image, std::make_shared<const DICOMDocument>(std::move(document))};
        } catch (const std::exception&) {
            return {Kind::rejected, nullptr};
        }
    };
    const std::function<void(size_t, Outcome&)> count = [&](size_t index, Outcome& outcome) {
        throwIfStopped(stop);
        const int i = static_cast<int>(index);
        switch (outcome.kind) {
            case Kind::image:
                result.documents.push_back(std::move(outcome.document));
                break;
            case Kind::nonImage:
                ++result.nonImage;
                break;
            case Kind::rejected:
            case Kind::skipped:
                ++result.rejected;
                break;
        }
        if (progress && (i % 20 == 0 || i + 1 == total)) progress(i + 1, total);
    };
    inOrder(files.size(), dicom_codec::concurrentOpens(), kReadAhead, read, count);
    throwIfStopped(stop);
    result.missingReferences = collection.missingReferences;
    return result;
}

}  // namespace varnholt
