#pragma once
// The worker's memfds for decoded samples, reused from request to request. A fresh
// buffer costs a zero-filled page per 4 KiB on first touch; a reused one is already
// resident and mapped. The client reads a buffer until it lists it as released; only
// then is it written again. Every buffer is sealed against shrinking, so the client's
// mapping of it can never fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/unique_fd.h"

namespace dicom_codec {

class SampleBuffers {
public:
    /// Free buffers kept for reuse, in bytes altogether; a released buffer beyond this
    /// is closed. Buffers the client holds stay known up to kMaximumHeld of them.
    static constexpr size_t kKeptBytes = size_t{64} << 20;
    static constexpr size_t kMaximumHeld = 64;
    /// Buffers are made in whole multiples of this.
    static constexpr size_t kGranule = size_t{64} << 10;

    SampleBuffers() = default;
    SampleBuffers(const SampleBuffers&) = delete;
    SampleBuffers& operator=(const SampleBuffers&) = delete;
    ~SampleBuffers();

    /// Room for `bytes` bytes (at least one), mapped writable and aligned for floats, in a
    /// free buffer (the smallest that fits, or a free one grown, or a new one); nullptr on
    /// failure. The buffer is the pending one until handed out or given back.
    void* allocate(size_t bytes);
    /// The pending buffer goes to the client: its number and descriptor (owned here,
    /// valid until the next call). -1 when nothing is pending.
    int handOut(uint32_t& number);
    /// The pending buffer, if any, becomes free again (the request failed).
    void abandon();
    /// The client no longer reads these buffers; unknown numbers are ignored.
    void release(const std::vector<uint32_t>& numbers);

    /// Buffers known (free and held) and the bytes of the free ones, for tests.
    size_t count() const { return buffers_.size(); }
    size_t freeBytes() const;

private:
    struct Buffer {
        uint32_t number = 0;
        protocol::UniqueFd fd;
        void* data = nullptr;  // the writable mapping, or nullptr while unmapped
        size_t bytes = 0;
        bool held = false;  // the client reads it
    };

    bool map(Buffer& buffer);
    static void unmap(Buffer& buffer);
    void trim();

    std::vector<Buffer> buffers_;
    size_t pending_ = SIZE_MAX;  // index of the buffer allocate gave out
    uint32_t nextNumber_ = 1;
};

}  // namespace dicom_codec
