/*
 * Checks that a descriptor is sealed against shrinking and large enough, maps it read-only, and
 * unmaps it when the owning value goes. A move empties its source, so one value at a time is
 * responsible for a region.
 */
#include "client/sample_mapping.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <utility>

namespace dicom_codec::client {

SampleMapping::SampleMapping(SampleMapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

SampleMapping& SampleMapping::operator=(SampleMapping&& other) noexcept {
    if (this != &other) {
        // The region held so far must go first, or overwriting data_ would leak it.
        release();
        data_ = std::exchange(other.data_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

SampleMapping::~SampleMapping() { release(); }

void SampleMapping::release() {
    if (data_ != nullptr) munmap(const_cast<void*>(data_), bytes_);
    data_ = nullptr;
    bytes_ = 0;
}

std::optional<FileIdentity> sealedBufferIdentity(int fd, size_t bytes) {
    if (bytes == 0) return std::nullopt;
    // A descriptor that could shrink under a mapping would turn reads into SIGBUS.
    int seals = fcntl(fd, F_GET_SEALS);
    // The seal query fails with a negative result on files that do not support sealing, so an
    // ordinary file is refused here.
    if (seals < 0 || (seals & F_SEAL_SHRINK) == 0) return std::nullopt;
    struct stat status;
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    if (fstat(fd, &status) != 0 || status.st_size < 0 || static_cast<uint64_t>(status.st_size) < bytes)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

bool isSealedBuffer(int fd, size_t bytes) { return sealedBufferIdentity(fd, bytes).has_value(); }

std::optional<SampleMapping> SampleMapping::map(int fd, size_t bytes) {
    if (!isSealedBuffer(fd, bytes)) return std::nullopt;
    // Every sample is read: map all pages at once instead of one fault each.
    void* address = mmap(nullptr, bytes, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (address == MAP_FAILED) return std::nullopt;
    return SampleMapping(address, bytes);
}

}  // namespace dicom_codec::client
