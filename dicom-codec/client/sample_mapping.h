#pragma once
// A worker's sealed memfd of decoded samples, mapped read-only into this process. No copy
// is made; the mapping lives as long as the value.
#include <cstddef>
#include <optional>

namespace dicom_codec::client {

/// True when fd holds at least `bytes` bytes (at least one) and cannot shrink: a mapping
/// of them can never fault.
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
