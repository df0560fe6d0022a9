#include "client/sample_mapping.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <utility>

namespace dicom_codec::client {

SampleMapping::SampleMapping(SampleMapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), count_(std::exchange(other.count_, 0)) {}

SampleMapping& SampleMapping::operator=(SampleMapping&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

SampleMapping::~SampleMapping() { release(); }

void SampleMapping::release() {
    if (data_ != nullptr) munmap(const_cast<float*>(data_), count_ * sizeof(float));
    data_ = nullptr;
    count_ = 0;
}

bool isSealedFloats(int fd, size_t count) {
    if (count == 0 || count > SIZE_MAX / sizeof(float)) return false;
    // A descriptor that could shrink under a mapping would turn reads into SIGBUS.
    int seals = fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & F_SEAL_SHRINK) == 0) return false;
    struct stat status;
    return fstat(fd, &status) == 0 && status.st_size >= 0 &&
           static_cast<uint64_t>(status.st_size) >= count * sizeof(float);
}

std::optional<SampleMapping> SampleMapping::map(int fd, size_t count) {
    if (!isSealedFloats(fd, count)) return std::nullopt;
    const size_t bytes = count * sizeof(float);
    // Every sample is read: map all pages at once instead of one fault each.
    void* address = mmap(nullptr, bytes, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (address == MAP_FAILED) return std::nullopt;
    return SampleMapping(static_cast<const float*>(address), count);
}

}  // namespace dicom_codec::client
