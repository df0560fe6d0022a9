#include "dicom/dicom_import.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "dicom/dicom_error.h"
#include "dicom/dicom_file_keys.h"
#include "dicom/dicom_folder_walk.h"
#include "dicom/dicom_header_scan.h"
#include "dicom/dicom_import_candidates.h"
#include "dicom/unicode_names.h"
#include "dicom_codec_workers.h"
#include "support/cancelled.h"
#include "support/ordered_work.h"

namespace varnholt {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaximumFileSize = 1'024'000'000;
// Headers go to a codec worker this many files at a time, in one request whose replies
// stream back; a batch is also how far a cancelled scan may run on.
constexpr size_t kBatchFiles = 32;
// Batches read before the one counted next, at most.
constexpr size_t kBatchesAhead = 8;
// Starting a codec worker costs about as much as reading this many headers, so a scan
// reads on one more worker for every this many files only.
constexpr size_t kFilesPerWorker = 256;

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
            collection.candidates.insert(resolvedPath(file), *fileKind->size);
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
            collection.candidates.insert(resolvedPath(location), *keys.size);
    }
}

// What became of one file of a scan.
enum class Kind { rejected, image, nonImage, skipped };
struct Outcome {
    Kind kind = Kind::skipped;
    DICOMDocumentRef document;
};

// The outcomes of files, whose headers go to one codec worker in one batch. Files the size
// they were found with rules out are refused here; the worker refuses the ones that fail
// the byte test, and those no longer there.
std::vector<Outcome> readBatch(std::span<const DICOMImportCandidate> files) {
    std::vector<Outcome> outcomes(files.size());
    std::vector<std::string> paths;
    std::vector<size_t> readAt;
    for (size_t k = 0; k < files.size(); ++k) {
        if (!readableSize(files[k].size)) {
            outcomes[k].kind = Kind::rejected;
            continue;
        }
        paths.push_back(files[k].path.string());
        readAt.push_back(k);
    }
    if (paths.empty()) return outcomes;
    const auto take = [&](size_t index, std::optional<DICOMDocument> document) {
        Outcome& outcome = outcomes[readAt[index]];
        outcome.kind = Kind::rejected;
        if (!document) return;
        if (!document->isImage()) {
            outcome.kind = Kind::nonImage;
            return;
        }
        try {
            outcome = {Kind::image, std::make_shared<const DICOMDocument>(std::move(*document))};
        } catch (const std::exception&) {}
    };
    try {
        scanDocuments(paths, take);
    } catch (const std::exception&) {
        // The codec could not go on (no thread or memory for it): the files it did not
        // answer count as rejected, as their dcb_open calls would fail.
    }
    return outcomes;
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
    // The headers are read in batches on up to as many threads as the codec has workers;
    // the results are counted and reported in the sorted order, as one after the other.
    const size_t batches = (files.size() + kBatchFiles - 1) / kBatchFiles;
    const std::function<std::vector<Outcome>(size_t)> read = [&](size_t batch) {
        const std::span<const DICOMImportCandidate> batchFiles =
            std::span(files).subspan(batch * kBatchFiles, std::min(kBatchFiles, files.size() - batch * kBatchFiles));
        if (stop.stop_requested()) return std::vector<Outcome>(batchFiles.size());
        return readBatch(batchFiles);
    };
    const std::function<void(size_t, std::vector<Outcome>&)> count = [&](size_t batch, std::vector<Outcome>& outcomes) {
        for (size_t k = 0; k < outcomes.size(); ++k) {
            throwIfStopped(stop);
            const int i = static_cast<int>(batch * kBatchFiles + k);
            switch (outcomes[k].kind) {
                case Kind::image:
                    result.documents.push_back(std::move(outcomes[k].document));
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
        }
    };
    const size_t workers =
        std::clamp<size_t>((files.size() + kFilesPerWorker - 1) / kFilesPerWorker, 1, dicom_codec::concurrentOpens());
    inOrder(batches, workers, kBatchesAhead, read, count);
    throwIfStopped(stop);
    result.missingReferences = collection.missingReferences;
    return result;
}

}  // namespace varnholt
