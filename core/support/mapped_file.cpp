/*
 * Opens a file and maps it, or reads it into a string when mapping is not possible. Either way the
 * span views storage that the object itself owns, so it is valid only while a shared pointer keeps
 * the object alive. The descriptor closes when open returns, which a mapping outlives.
 */
#include "support/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "support/file_descriptor.h"
#include "support/whole_file_read.h"

namespace varnholt {

MappedFile::~MappedFile() {
    if (mapping_ != nullptr) ::munmap(mapping_, mappedLength_);
}

std::shared_ptr<const MappedFile> MappedFile::open(const std::filesystem::path& file) {
    const FileDescriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (input.get() < 0) throw std::system_error(errno, std::system_category(), "open " + file.string());
    struct stat status {};
    if (::fstat(input.get(), &status) != 0) throw std::system_error(errno, std::system_category(), "fstat");

    std::shared_ptr<MappedFile> opened(new MappedFile());
    // mmap refuses a zero length, so empty files take the reading route.
    const bool sized = S_ISREG(status.st_mode) && status.st_size > 0;
    if (sized) {
        const auto length = static_cast<std::size_t>(status.st_size);
        void* mapping = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, input.get(), 0);
        if (mapping != MAP_FAILED) {
            opened->mapping_ = mapping;
            opened->mappedLength_ = length;
            opened->bytes_ = {static_cast<const std::byte*>(mapping), length};
            return opened;
        }
    }
    // A file system without mapping, or a file that reports no size: read it whole.
    opened->copy_ = readToEnd(input.get(), sized ? static_cast<std::size_t>(status.st_size) : 0);
    // Taken only once the string is in its final place, as a short string may keep its bytes
    // inside the object.
    opened->bytes_ = {reinterpret_cast<const std::byte*>(opened->copy_.data()), opened->copy_.size()};
    return opened;
}

}  // namespace varnholt
