#pragma once
// The decoded samples the worker left in a sealed memfd, held by one handle: mapped
// read-only on first use and read in place, or turned into floats for a caller (a copy of
// float samples; 16-bit words converted).
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

#include "client/sample_mapping.h"
#include "protocol/sample_encoding.h"
#include "protocol/unique_fd.h"

namespace dicom_codec::client {

class SampleBuffer {
public:
    /// Takes fd when it holds count samples of the encoding as isSealedBuffer asks;
    /// nullptr otherwise.
    static std::unique_ptr<SampleBuffer> open(protocol::UniqueFd fd, size_t count, SampleEncoding encoding);

    size_t count() const { return count_; }
    SampleEncoding encoding() const { return encoding_; }
    /// The samples as stored, mapped on the first call (from any thread); nullptr when
    /// the mapping fails.
    const void* stored() const;
    /// Every sample as a float: the mapping itself for float samples, a conversion made
    /// on the first call for words; nullptr when the mapping fails.
    const float* data() const;
    /// Writes the first min(count, count()) samples to out as floats; returns how many
    /// were written, 0 when the buffer cannot be mapped.
    size_t copy(float* out, size_t count) const;

private:
    SampleBuffer(protocol::UniqueFd fd, size_t count, SampleEncoding encoding)
        : fd_(std::move(fd)), count_(count), encoding_(encoding) {}

    mutable protocol::UniqueFd fd_;  // closed once mapped
    size_t count_;
    SampleEncoding encoding_;
    mutable std::once_flag mapped_;
    mutable std::optional<SampleMapping> mapping_;
    mutable std::once_flag converted_;
    mutable std::unique_ptr<float[]> floats_;  // the words as floats, once asked for
};

}  // namespace dicom_codec::client
