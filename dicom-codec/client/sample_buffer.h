#pragma once
// The decoded samples the worker left in a sealed memfd, held by one handle: mapped
// read-only on first use and read in place, or turned into floats for a caller (a copy of
// float samples; 16-bit words converted). The mapping is taken from the worker's kept
// mappings when the buffer has been read before (client/kept_mappings.h), and goes back
// there when the handle closes.
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

#include "client/kept_mappings.h"
#include "client/sample_mapping.h"
#include "protocol/sample_encoding.h"
#include "protocol/unique_fd.h"

namespace dicom_codec::client {

class SampleBuffer {
public:
    /// Takes fd when it holds count samples of the encoding as isSealedBuffer asks;
    /// nullptr otherwise. kept, when given, holds the mappings of the worker's buffers.
    static std::unique_ptr<SampleBuffer> open(protocol::UniqueFd fd, size_t count, SampleEncoding encoding,
                                              std::shared_ptr<KeptMappings> kept = nullptr);
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;
    /// Gives the mapping to the kept mappings.
    ~SampleBuffer();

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
    SampleBuffer(protocol::UniqueFd fd, FileIdentity file, size_t count, SampleEncoding encoding,
                 std::shared_ptr<KeptMappings> kept)
        : fd_(std::move(fd)), file_(file), count_(count), encoding_(encoding), kept_(std::move(kept)) {}

    mutable protocol::UniqueFd fd_;  // closed once mapped
    FileIdentity file_;
    size_t count_;
    SampleEncoding encoding_;
    std::shared_ptr<KeptMappings> kept_;
    mutable std::once_flag mapped_;
    mutable std::optional<SampleMapping> mapping_;
    mutable std::once_flag converted_;
    mutable std::unique_ptr<float[]> floats_;  // the words as floats, once asked for
};

}  // namespace dicom_codec::client
