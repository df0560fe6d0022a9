#pragma once
// A worker's sealed memfd of decoded samples, mapped read-only into this process. No copy
// is made; the mapping lives as long as the value.
#include <cstddef>
#include <optional>
#include <sys/types.h>

namespace dicom_codec::client {

/// Which file a descriptor opens. While a mapping of the file exists, the file exists, and
/// no other file can have the same identity.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// The identity of fd when it holds at least `bytes` bytes (at least one) and cannot
/// shrink, so that a mapping of them can never fault; nothing otherwise.
std::optional<FileIdentity> sealedBufferIdentity(int fd, size_t bytes);
/// True when sealedBufferIdentity finds fd usable.
bool isSealedBuffer(int fd, size_t bytes);

class SampleMapping {
public:
    SampleMapping() = default;
    SampleMapping(SampleMapping&& other) noexcept;
    SampleMapping& operator=(SampleMapping&& other) noexcept;
    ~SampleMapping();

    /// Maps the first `bytes` bytes of fd (which the caller keeps and closes). Refuses a
    /// descriptor that isSealedBuffer refuses.
    static std::optional<SampleMapping> map(int fd, size_t bytes);

    const void* data() const { return data_; }
    size_t bytes() const { return bytes_; }

private:
    SampleMapping(const void* data, size_t bytes) : data_(data), bytes_(bytes) {}
    void release();

    const void* data_ = nullptr;
    size_t bytes_ = 0;
};

}  // namespace dicom_codec::client
