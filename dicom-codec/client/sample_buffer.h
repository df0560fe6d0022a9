#pragma once
// The decoded float samples the worker left in a sealed memfd, held by one handle: read
// in place through a read-only mapping made on first use, or copied out with one read
// of the descriptor, which spares a caller that wants its own copy the mapping.
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

#include "client/sample_mapping.h"
#include "protocol/unique_fd.h"

namespace dicom_codec::client {

class SampleBuffer {
public:
    /// Takes fd when it holds count floats as isSealedFloats asks; nullptr otherwise.
    static std::unique_ptr<SampleBuffer> open(protocol::UniqueFd fd, size_t count);

    size_t count() const { return count_; }
    /// Every sample, mapped on the first call (from any thread); nullptr when the
    /// mapping fails.
    const float* data() const;
    /// Copies the first min(count, count()) samples to out; returns how many were
    /// copied, 0 when the descriptor cannot be read.
    size_t copy(float* out, size_t count) const;

private:
    SampleBuffer(protocol::UniqueFd fd, size_t count) : fd_(std::move(fd)), count_(count) {}

    protocol::UniqueFd fd_;
    size_t count_;
    mutable std::once_flag mapped_;
    mutable std::optional<SampleMapping> mapping_;
};

}  // namespace dicom_codec::client
