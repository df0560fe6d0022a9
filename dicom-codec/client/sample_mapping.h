#pragma once
// The decoded float samples the worker left in a sealed memfd, mapped read-only into
// this process. No copy is made; the mapping lives as long as the value.
#include <cstddef>
#include <optional>

namespace dicom_codec::client {

/// True when fd holds at least count (at least one) floats and cannot shrink: a mapping of
/// it can never fault, a read of it never comes up short.
bool isSealedFloats(int fd, size_t count);

class SampleMapping {
public:
    SampleMapping() = default;
    SampleMapping(SampleMapping&& other) noexcept;
    SampleMapping& operator=(SampleMapping&& other) noexcept;
    ~SampleMapping();

    /// Maps count floats from fd (which the caller keeps and closes). Refuses a
    /// descriptor that isSealedFloats refuses.
    static std::optional<SampleMapping> map(int fd, size_t count);

    const float* data() const { return data_; }
    size_t count() const { return count_; }

private:
    SampleMapping(const float* data, size_t count) : data_(data), count_(count) {}
    void release();

    const float* data_ = nullptr;
    size_t count_ = 0;
};

}  // namespace dicom_codec::client
