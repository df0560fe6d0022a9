/*
 * Seals the files of a DICOM study into a folder of encrypted files and restores them from it.
 * Both directions derive the archive key from the vault key, work in a new folder that is removed
 * on failure, and reuse one buffer for all files. A sealed file is a four-byte length followed by
 * one box per chunk. Each box is bound to its place by a context text that both directions must
 * build alike.
 */
#include "cases/dicom_archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "cases/sealed_box.h"
#include "cases/vault_error.h"
#include "dicom/dicom_error.h"
#include "support/cancelled.h"
#include "support/descriptor_io.h"
#include "support/file_descriptor.h"
#include "support/private_files.h"

namespace varnholt {

namespace DICOMArchive {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLengthFieldSize = 4;

[[noreturn]] void invalidData() { throw VaultError(VaultError::invalidData); }

// The default argument reads errno at the call, so no other system call may come between the
// failure and this one.
[[noreturn]] void fileError(const char* what, const fs::path& path, int error = errno) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::system_category()));
}

fs::path archiveFolder(const fs::path& root, const DICOMAttachment& attachment) { return root / attachment.id.text(); }

fs::path indexedName(int64_t index, const char* extension) { return std::to_string(index) + extension; }

int openForReading(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fileError("cannot open the file", path);
    return fd;
}

void writeOrThrow(int fd, std::string_view bytes, const fs::path& path) {
    if (!writeAll(fd, bytes)) fileError("cannot write the file", path);
}

void closeOrThrow(FileDescriptor& file, const fs::path& path) {
    // release() gives up the descriptor first, so the destructor does not close it a second time.
    if (::close(file.release()) != 0) fileError("cannot close the file", path);
}

/// Runs `work` on the folder it creates; any failure or cancellation removes the folder.
template <class Work>
void inNewFolder(const fs::path& folder, Work work) {
    // Stays outside the try: when creation fails, nothing at that path is removed.
    createPrivateFolder(folder, "cannot create the folder");
    try {
        work();
    } catch (...) {
        std::error_code ignored;
        // The error-code form keeps a failed removal from replacing the exception that is passed
        // on below.
        fs::remove_all(folder, ignored);
        throw;
    }
}

// Lowest byte first on any machine: 0x00012345 becomes 45 23 01 00.
std::array<char, kLengthFieldSize> littleEndian(uint32_t value) {
    return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
            static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
}

uint32_t fromLittleEndian(const std::array<char, kLengthFieldSize>& bytes) {
    uint32_t value = 0;
    // Goes from the last byte to the first: 45 23 01 00 gives 0, 0x1, 0x123, 0x12345. The unsigned
    // cast keeps bytes from 0x80 up from spilling ones into the higher bits.
    for (std::size_t at = kLengthFieldSize; at-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at]);
    return value;
}

bool sameAttribute(const DICOMTags& now, const DICOMTags& before, std::string_view key) {
    return findTag(now, key) == findTag(before, key);
}

void checkIdentity(const DICOMTags& now, const DICOMAttachment& attachment, const DICOMDocument& loaded,
                   const DICOMDocument& first) {
    // The SOP Instance UID is compared with this file's earlier header, the patient's name with
    // the first file's. A missing Patient ID equals an empty `sourcePatientID`; a missing study
    // UID matches nothing.
    const bool same = !now.empty() &&
                      findTag(now, "0020000d") == std::optional<std::string_view>(attachment.studyUID) &&
                      findTag(now, "00100020").value_or("") == attachment.sourcePatientID &&
                      sameAttribute(now, loaded.tags, "00080018") && sameAttribute(now, first.tags, "00100010");
    if (!same) throw DICOMError(std::string(kArchiveIdentityMessage));
}

void checkKeyAndCount(std::string_view key, const DICOMAttachment& attachment) {
    if (key.size() != kAESKeySize || attachment.count < 1 || attachment.count > kArchiveMaxFiles) invalidData();
}

void sealFile(const DICOMDocument& document, int64_t index, const DICOMAttachment& attachment, const fs::path& folder,
              std::string_view key, std::string& buffer, const std::stop_token& stop) {
    FileDescriptor source(openForReading(document.path));
    const off_t end = ::lseek(source.get(), 0, SEEK_END);
    if (end < 0) fileError("cannot seek in the file", document.path);
    // Must come before the cast below, which would silently cut a size beyond 32 bits.
    if (end == 0 || end > static_cast<off_t>(kArchiveMaxFileBytes)) invalidData();
    if (::lseek(source.get(), 0, SEEK_SET) != 0) fileError("cannot seek in the file", document.path);
    const auto length = static_cast<uint32_t>(end);

    const fs::path target = folder / indexedName(index, ".aes");
    FileDescriptor output(openPrivateFile(target, "cannot create the file"));
    const auto header = littleEndian(length);
    writeOrThrow(output.get(), {header.data(), header.size()}, target);
    // Two full chunks and 5 bytes give three boxes, the last holding 5 bytes. The 64-bit offset
    // cannot wrap when a chunk is added to it.
    for (uint64_t offset = 0; offset < length; offset += kArchiveChunkBytes) {
        throwIfStopped(stop);
        const std::size_t size = std::min<uint64_t>(length - offset, kArchiveChunkBytes);
        // Leaves room for the nonce in front, so the box is built around the text in the same
        // buffer.
        char* plain = buffer.data() + kGCMNonceSize;
        const ssize_t got = readUpTo(source.get(), plain, size);
        if (got < 0) fileError("cannot read the file", document.path);
        // A short read means the file shrank after its length was written to the header.
        if (static_cast<std::size_t>(got) != size) invalidData();
        sealBoxInto(key, plain, size, context(attachment, index, offset, length), buffer.data());
        writeOrThrow(output.get(), {buffer.data(), size + kSealedBoxOverhead}, target);
    }
    closeOrThrow(output, target);
}

void restoreFile(int64_t index, const DICOMAttachment& attachment, const fs::path& archive, const fs::path& destination,
                 std::string_view key, std::string& buffer, const std::stop_token& stop) {
    const fs::path sourcePath = archive / indexedName(index, ".aes");
    FileDescriptor source(openForReading(sourcePath));
    std::array<char, kLengthFieldSize> header{};
    const ssize_t headerBytes = readUpTo(source.get(), header.data(), header.size());
    if (headerBytes < 0) fileError("cannot read the file", sourcePath);
    if (static_cast<std::size_t>(headerBytes) != header.size()) invalidData();
    const uint32_t length = fromLittleEndian(header);
    if (length == 0 || length > kArchiveMaxFileBytes) invalidData();

    const fs::path target = destination / indexedName(index, ".dcm");
    FileDescriptor output(openPrivateFile(target, "cannot create the file"));
    for (uint64_t offset = 0; offset < length; offset += kArchiveChunkBytes) {
        throwIfStopped(stop);
        // Boxes carry no size of their own; it is worked out again from the length, so the chunk
        // size must equal the one used for sealing.
        const std::size_t boxSize = std::min<uint64_t>(length - offset, kArchiveChunkBytes) + kSealedBoxOverhead;
        const ssize_t got = readUpTo(source.get(), buffer.data(), boxSize);
        if (got < 0) fileError("cannot read the file", sourcePath);
        if (static_cast<std::size_t>(got) != boxSize) invalidData();
        char* plain = buffer.data() + kGCMNonceSize;
        openBoxInto(key, {buffer.data(), boxSize}, context(attachment, index, offset, length), plain);
        writeOrThrow(output.get(), {plain, boxSize - kSealedBoxOverhead}, target);
    }
    char extra = 0;
    // Asks for one byte beyond the last box; a file of the right length has none left.
    const ssize_t trailing = readUpTo(source.get(), &extra, 1);
    if (trailing < 0) fileError("cannot read the file", sourcePath);
    if (trailing != 0) invalidData();
    closeOrThrow(output, target);
}

}  // namespace

DICOMTags readHeaderAgain(const DICOMDocument& document) { return DICOMDocument::read(document.path).tags; }

std::string archiveKey(std::string_view vaultKey, const DICOMAttachment& attachment) {
    checkKeyAndCount(vaultKey, attachment);
    // With the id as salt, each archive gets its own key, and a changed id makes the archive
    // unreadable.
    return hkdfSHA256(vaultKey, attachment.id.text(), kArchiveKeyLabel, kAESKeySize);
}

std::string context(const DICOMAttachment& attachment, int64_t index, uint64_t offset, uint32_t length) {
    std::string text(kArchiveContextPrefix);
    text += attachment.caseID.text();
    text += '|';
    text += attachment.id.text();
    // For count 3, index 1 (the second file), offset 0 and length 500 the text ends in
    // "|3|1|0|500". It is not stored, so changing its form makes existing archives unreadable.
    for (const uint64_t value :
         {static_cast<uint64_t>(attachment.count), static_cast<uint64_t>(index), offset, uint64_t{length}}) {
        text += '|';
        text += std::to_string(value);
    }
    return text;
}

void seal(const DICOMAttachment& attachment, const std::vector<DICOMDocument>& documents, const fs::path& root,
          std::string_view vaultKey, const Progress& progress, std::stop_token stop, const HeaderReader& reread) {
    const ThreadCryptoRelease release;
    const std::string key = archiveKey(vaultKey, attachment);
    // The count is already known to be at least 1, so equal sizes also make front() below valid.
    if (static_cast<int64_t>(documents.size()) != attachment.count || attachment.studyUID.empty()) invalidData();
    const fs::path folder = archiveFolder(root, attachment);
    inNewFolder(folder, [&] {
        std::string buffer(kArchiveChunkBytes + kSealedBoxOverhead, '\0');
        for (std::size_t index = 0; index < documents.size(); ++index) {
            throwIfStopped(stop);
            // The header is read again right before sealing, since the file may have changed after
            // it was loaded.
            checkIdentity(reread(documents[index]), attachment, documents[index], documents.front());
            sealFile(documents[index], static_cast<int64_t>(index), attachment, folder, key, buffer, stop);
            if (progress) progress(static_cast<int64_t>(index) + 1);
        }
        // Catches a stop requested during the last file, so a normal return is not a cancelled
        // run.
        throwIfStopped(stop);
    });
}

void restore(const DICOMAttachment& attachment, const fs::path& root, const fs::path& destination,
             std::string_view vaultKey, const Progress& progress, std::stop_token stop) {
    const ThreadCryptoRelease release;
    const std::string key = archiveKey(vaultKey, attachment);
    const fs::path archive = archiveFolder(root, attachment);
    // A failure at any file also removes the files restored before it.
    inNewFolder(destination, [&] {
        std::string buffer(kArchiveChunkBytes + kSealedBoxOverhead, '\0');
        for (int64_t index = 0; index < attachment.count; ++index) {
            throwIfStopped(stop);
            restoreFile(index, attachment, archive, destination, key, buffer, stop);
            if (progress) progress(index + 1);
        }
        throwIfStopped(stop);
    });
}

}  // namespace DICOMArchive

}  // namespace varnholt
