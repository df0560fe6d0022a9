#pragma once
// The handle behind dcb_document: born complete in dcb_open, never changed (but for the
// mapping of its samples, made on first use), freed by dcb_close.
#include <cstdint>
#include <memory>
#include <string>

#include "client/codec_worker.h"
#include "client/sample_buffer.h"

namespace dicom_codec::client {

/// Gives a worker's sample buffer back when dropped (after the samples are unmapped).
class BufferReturn {
public:
    BufferReturn() = default;
    BufferReturn(std::shared_ptr<ReleasedBuffers> to, uint32_t buffer) : to_(std::move(to)), buffer_(buffer) {}
    BufferReturn(const BufferReturn&) = delete;
    BufferReturn& operator=(const BufferReturn&) = delete;
    ~BufferReturn() {
        if (to_) to_->add(buffer_);
    }

private:
    std::shared_ptr<ReleasedBuffers> to_;
    uint32_t buffer_ = 0;
};

}  // namespace dicom_codec::client

struct dcb_document {
    std::string metadata;  // the JSON text
    // Declared before the samples, so it is dropped after their mapping is unmapped or kept.
    std::unique_ptr<dicom_codec::client::BufferReturn> bufferReturn;
    std::unique_ptr<dicom_codec::client::SampleBuffer> samples;  // null for metadata only
    int components = 1;
    float colorMaximum = 255;
};
