/*
 * Recognises a ZIP archive by its first four bytes and unpacks a whole archive into a new private
 * folder. Extraction first locates the directory, validates its entries and finds where each
 * entry's data starts, reading through one ArchiveFile. Only then is the destination created and
 * filled in directory order. The entries and their data starts are parallel vectors, so the same
 * index must be used for both. An exception after the folder is created, cancellation included,
 * unwinds through DestinationCleanup, which removes it.
 */
#include "zip/dicom_zip.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>
#include <system_error>

#include "dicom/dicom_error.h"
#include "zip/zip_archive_file.h"
#include "zip/zip_central_directory.h"
#include "zip/zip_entry_data.h"
#include "dicom_codec.h"
#include "support/cancelled.h"
#include "support/private_files.h"

namespace varnholt {

namespace DICOMZIP {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderError = "cannot create the folder";

// The unpacking folder itself (a new folder of the scratch folder) or a folder the archive
// holds could not be made: the system's own text is not shown.
template <typename Create>
void createFolders(Create create) {
    // Only filesystem_error is translated; any other exception from create passes through
    // unchanged.
    try {
        create();
    } catch (const fs::filesystem_error&) {
        throw DICOMError(
            "Не удалось создать папку для распаковки архива. Проверьте свободное место на диске и права доступа к "
            "временной папке.");
    }
}

bool regularArchive(const fs::path& archive) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(archive, error);
    return !error && status.type() == fs::file_type::regular;
}

// Anything at the path, a dangling symbolic link included.
bool somethingExists(const fs::path& path) {
    // The error_code overload returns not_found for an absent path and none when the status cannot
    // be determined; both count as nothing there.
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
}

// An empty file with permissions 0600 in the entry's place; nothing already there
// (not even a link) is opened or replaced.
void createEmptyFile(const fs::path& target) {
    try {
        // A failing close does not return, so it reaches the same throw as a caught
        // filesystem_error.
        if (::close(openPrivateFile(target, "cannot create the file")) == 0) return;
    } catch (const fs::filesystem_error&) {}
    throw DICOMError("Не удалось создать файл");
}

void unpackFile(const fs::path& archivePath, const Entry& entry, uint64_t start, const fs::path& destination,
                const fs::path& target) {
    createFolders([&] { createPrivateFolders(destination, fs::path(entry.name).parent_path(), kFolderError); });
    createEmptyFile(target);
    // The target already exists here as an empty 0600 file, so createEmptyFile has to run before
    // the codec is given the path.
    const int status = dcb_extract_zip_entry(archivePath.c_str(), start, entry.compressed, entry.size, entry.method,
                                             entry.crc, target.c_str());
    if (status != 0)
        throw DICOMError("Проверка CRC или распаковка DICOM ZIP не удалась (" + std::to_string(status) + ")");
}

// Removes the destination again unless the call completed.
struct DestinationCleanup {
    const fs::path& destination;
    bool completed = false;
    // The error_code overload keeps filesystem_error from leaving the destructor, which during
    // unwinding would terminate the program.
    ~DestinationCleanup() {
        if (completed) return;
        std::error_code ignored;
        fs::remove_all(destination, ignored);
    }
};

}  // namespace

bool isZIP(const fs::path& archive) {
    if (!regularArchive(archive)) return false;
    const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    std::array<unsigned char, 4> magic{};
    size_t done = 0;
    // One read may deliver fewer than four bytes, so the loop continues until the array is full. A
    // shorter file or a read error leaves done below four, and the result is false.
    while (done < magic.size()) {
        const ssize_t got = ::read(fd, magic.data() + done, magic.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return done == magic.size() && magic == std::array<unsigned char, 4>{0x50, 0x4B, 0x03, 0x04};
}

std::vector<fs::path> extract(const fs::path& archivePath, const fs::path& destination, std::stop_token stop) {
    throwIfStopped(stop);
    if (!regularArchive(archivePath) || destination.empty())
        throw DICOMError("ZIP должен быть обычным локальным файлом");
    // This must come before the cleanup guard exists; otherwise a refusal would delete a folder
    // this call did not make.
    if (somethingExists(destination)) throw DICOMError("Папка распаковки уже существует");

    const ArchiveFile archive(archivePath);
    const DirectoryLocation location = locateDirectory(archive);
    const std::string directory = archive.read(location.offset, location.size);
    const std::vector<Entry> entries = readEntries(directory, location, stop);
    const std::vector<uint64_t> starts = locateEntryData(archive, entries, location.offset, stop);

    throwIfStopped(stop);
    createFolders([&] { createPrivateFolder(destination, kFolderError); });
    // Constructed only after the folder was created: if creation throws, nothing at that path is
    // removed.
    DestinationCleanup cleanup{destination};
    for (size_t index = 0; index < entries.size(); ++index) {
        throwIfStopped(stop);
        const Entry& entry = entries[index];
        const fs::path target = destination / entry.name;
        // A file does not depend on a directory entry listed before it, because unpackFile makes
        // the parent folders itself.
        if (entry.directory)
            createFolders([&] { createPrivateFolders(destination, entry.name, kFolderError); });
        else
            unpackFile(archivePath, entry, starts[index], destination, target);
    }
    // A stop requested during the last entry still cancels: completed is false here, so the folder
    // is removed.
    throwIfStopped(stop);
    cleanup.completed = true;
    return {destination};
}

}  // namespace DICOMZIP

}  // namespace varnholt
