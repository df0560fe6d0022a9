#pragma once
// Sealed study archives: every file of an attached DICOM study encrypted into
// <root>/<attachment id>/<i>.aes, and restored byte for byte into <destination>/<i>.dcm.
//
// An archive file is the source length L (4 bytes, unsigned little-endian, 1 … 1 024 000 000)
// followed by AES-256-GCM boxes (nonce, cipher text, tag) of 4 MiB of source each, the last
// one shorter. The key is HKDF-SHA-256 of the vault key, salted with the attachment id's
// upper-case text; every box is bound by its associated data to its case, attachment,
// number of files, file index, offset and file length, so a moved, swapped, reordered or
// cut box fails authentication.
//
// Folder and file names come only from the attachment's UUID and file indices. Folders are
// created 0700 and must not exist yet, files 0600 with O_EXCL. A failed or cancelled
// operation removes the folder it created with everything in it; memory stays bounded by
// one box.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "cases/case_records.h"
#include "dicom/dicom_document.h"
#include "dicom/dicom_tags.h"

namespace varnholt {

inline constexpr int64_t kArchiveMaxFiles = 50'000;
inline constexpr uint32_t kArchiveMaxFileBytes = 1'024'000'000;
inline constexpr std::size_t kArchiveChunkBytes = 4'194'304;
/// The info of the archive key derivation (31 bytes) and the prefix of every box's
/// associated data (13 bytes); fixed for all time, or old archives no longer open.
inline constexpr std::string_view kArchiveKeyLabel = "varnholt study archive key v1.0";
inline constexpr std::string_view kArchiveContextPrefix = "varnholt-sa1|";
static_assert(kArchiveKeyLabel.size() == 31 && kArchiveContextPrefix.size() == 13);

/// The message of a file that no longer belongs to the attached study.
inline constexpr std::string_view kArchiveIdentityMessage =
    "Принадлежность снимков различается или носитель изменился. Откройте исследование повторно.";

namespace DICOMArchive {

/// Called with the number of files finished (1 … count), on the thread that runs the operation.
using Progress = std::function<void(int64_t filesDone)>;
/// Reads a document's header again from its file (metadata only).
using HeaderReader = std::function<DICOMTags(const DICOMDocument& document)>;

/// The header of `document` read again from `document.path` through the codec.
DICOMTags readHeaderAgain(const DICOMDocument& document);

/// Seals `documents` (the i-th into "<i>.aes") into a new folder <root>/<attachment id>.
/// Before each file its header is read again with `reread` and must still belong to the
/// attachment's study, patient and the document as loaded (DICOMError with
/// kArchiveIdentityMessage otherwise). Throws VaultError(invalidData) for a key that is
/// not 32 bytes, a count outside 1 … 50 000, a document count other than the attachment's,
/// an empty study UID (all before anything is made), an empty or too large source file or
/// a short read; std::filesystem::filesystem_error for file system failures; Cancelled
/// when `stop` is requested before a file, before a box or after the last file.
void seal(const DICOMAttachment& attachment, const std::vector<DICOMDocument>& documents,
          const std::filesystem::path& root, std::string_view key, const Progress& progress, std::stop_token stop,
          const HeaderReader& reread = readHeaderAgain);

/// Restores the archive of `attachment` under `root` into the new folder `destination`
/// (its parent must exist; it must not). Throws VaultError(invalidData) as seal does for
/// key and count, and for a length field outside 1 … 1 024 000 000, a short archive or
/// bytes after the last box; CryptoError(authentication) for a box that is not authentic
/// where it lies; std::filesystem::filesystem_error; Cancelled.
void restore(const DICOMAttachment& attachment, const std::filesystem::path& root,
             const std::filesystem::path& destination, std::string_view key, const Progress& progress,
             std::stop_token stop);

/// The per-attachment key: HKDF-SHA-256 of the 32-byte vault key.
std::string archiveKey(std::string_view vaultKey, const DICOMAttachment& attachment);
/// The associated data of the box at `offset` of file `index` of length `length`.
std::string context(const DICOMAttachment& attachment, int64_t index, uint64_t offset, uint32_t length);

}  // namespace DICOMArchive

}  // namespace varnholt
