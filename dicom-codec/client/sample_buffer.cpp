/*
 * Checks the descriptor when a handle opens, and puts off mapping and conversion until a caller
 * wants samples. Both data and copy go through stored, which tries a kept mapping before making a
 * new one; the destructor hands the mapping on.
 */
#include "client/sample_buffer.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "client/stored_samples.h"

namespace dicom_codec::client {

std::unique_ptr<SampleBuffer> SampleBuffer::open(protocol::UniqueFd fd, size_t count, SampleEncoding encoding,
                                                 std::shared_ptr<KeptMappings> kept) {
    const size_t size = bytesPerSample(encoding);
    // Without the division, a huge count could wrap count * size to a small number that the buffer
    // does satisfy.
    if (!fd.valid() || count > SIZE_MAX / size) return nullptr;
    const std::optional<FileIdentity> file = sealedBufferIdentity(fd.get(), count * size);
    if (!file) return nullptr;
    return std::unique_ptr<SampleBuffer>(new SampleBuffer(std::move(fd), *file, count, encoding, std::move(kept)));
}

SampleBuffer::~SampleBuffer() {
    if (mapping_ && kept_) kept_->keep(file_, std::move(*mapping_));
}

const void* SampleBuffer::stored() const {
    // The flag is spent even when mapping fails, so a failure is final for this handle and later
    // calls return nullptr too.
    std::call_once(mapped_, [this] {
        const size_t bytes = count_ * bytesPerSample(encoding_);
        if (kept_) mapping_ = kept_->take(file_, bytes);
        if (!mapping_) mapping_ = SampleMapping::map(fd_.get(), bytes);
        // The mapping keeps the samples: a handle kept for long holds no descriptor.
        if (mapping_) fd_.reset();
    });
    return mapping_ ? mapping_->data() : nullptr;
}

const float* SampleBuffer::data() const {
    const void* samples = stored();
    if (samples == nullptr || encoding_ == SampleEncoding::float32) return static_cast<const float*>(samples);
    std::call_once(converted_, [this, samples] {
        // When memory runs out, floats_ stays empty and data returns nullptr instead of throwing.
        floats_.reset(new (std::nothrow) float[count_]);
        if (floats_) storedToFloats(samples, encoding_, count_, floats_.get());
    });
    return floats_.get();
}

size_t SampleBuffer::copy(float* out, size_t count) const {
    const void* samples = stored();
    if (samples == nullptr) return 0;
    const size_t copied = std::min(count, count_);
    storedToFloats(samples, encoding_, copied, out);
    return copied;
}

}  // namespace dicom_codec::client
