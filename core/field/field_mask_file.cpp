// A label mask file the doctor chose, read through one descriptor: the checks of kind and
// size are made on the open file itself, and its bytes are copied rather than mapped, so
// that a file another program shortens or replaces meanwhile is refused, never read
// past its end.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <system_error>

#include "dicom/dicom_error.h"
#include "field/field_preparation.h"
#include "support/cancelled.h"
#include "support/descriptor_io.h"
#include "support/file_descriptor.h"

namespace varnholt {

namespace {

constexpr char kNotAMaskFile[] = "Выберите несжатую маску NIfTI-1 .nii до 512 МиБ.";
constexpr char kSizeChanged[] = "Размер файла изменился.";
/// Bytes read between two looks at the stop token.
constexpr std::size_t kReadChunk = std::size_t{16} << 20;

bool hasMaskExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == ".nii";
}

[[noreturn]] void throwFileError(const char* what, const std::filesystem::path& path) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(errno, std::system_category()));
}

/// Up to `limit` bytes from the descriptor, in chunks with a look at the stop token before
/// each; how many arrived.
std::size_t readAtMost(int fd, std::uint8_t* buffer, std::size_t limit, const std::filesystem::path& path,
                       const std::stop_token& stop) {
    std::size_t total = 0;
    while (total < limit) {
        throwIfStopped(stop);
        const std::size_t wanted = std::min(kReadChunk, limit - total);
        const ssize_t got = readUpTo(fd, reinterpret_cast<char*>(buffer + total), wanted);
        if (got < 0) throwFileError("read", path);
        total += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < wanted) break;  // the end of the file
    }
    return total;
}

}  // namespace

MRISegmentation readFieldMask(const std::filesystem::path& path, const DICOMVolume& volume, std::stop_token stop) {
    // The name first, so that nothing but a ".nii" file is ever opened.
    if (!hasMaskExtension(path)) throw DICOMError(kNotAMaskFile);
    // Non-blocking, so that a FIFO opens at once (and is then refused as no regular file).
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) throwFileError("open", path);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) throwFileError("fstat", path);
    if (!S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::uintmax_t>(status.st_size) < kFieldMaskMinimumBytes ||
        static_cast<std::uintmax_t>(status.st_size) > kFieldMaskMaximumBytes)
        throw DICOMError(kNotAMaskFile);
    throwIfStopped(stop);

    // One byte more than the size found: a file that grew shows as well as one that shrank.
    const auto size = static_cast<std::size_t>(status.st_size);
    const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size + 1);
    if (readAtMost(file.get(), bytes.get(), size + 1, path, stop) != size) throw DICOMError(kSizeChanged);
    return MRISegmentation::fromNIfTI(std::span<const std::uint8_t>(bytes.get(), size), volume, stop);
}

}  // namespace varnholt
