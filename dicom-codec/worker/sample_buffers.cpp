/*
 * Lends out shared memory for decoded samples. allocate picks, grows or creates a buffer and makes
 * it pending; handOut passes it to the client, while abandon takes it back, and release frees
 * those the client is done with. A pending buffer already counts as held, so trim does not take it
 * for a free one. pending_ is an index into buffers_, so each removal has to keep it in step.
 */
#include "worker/sample_buffers.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace dicom_codec {

SampleBuffers::~SampleBuffers() {
    for (Buffer& buffer : buffers_) unmap(buffer);
}

// Needs bytes to be still the length that was mapped, so it must run before bytes changes.
void SampleBuffers::unmap(Buffer& buffer) {
    if (buffer.data != nullptr) munmap(buffer.data, buffer.bytes);
    buffer.data = nullptr;
}

bool SampleBuffers::map(Buffer& buffer) {
    if (buffer.data != nullptr) return true;
    // Every page is written: have them all at once instead of one fault each.
    void* address = mmap(nullptr, buffer.bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, buffer.fd.get(), 0);
    if (address == MAP_FAILED) return false;
    buffer.data = address;
    return true;
}

void* SampleBuffers::allocate(size_t asked) {
    abandon();
    // The upper bound keeps the rounding below from overflowing; 65537 bytes, for instance, round
    // up to 131072.
    if (asked == 0 || asked > SIZE_MAX - kGranule) return nullptr;
    const size_t bytes = (asked + kGranule - 1) / kGranule * kGranule;
    size_t chosen = SIZE_MAX;
    for (size_t i = 0; i < buffers_.size(); ++i) {
        const Buffer& buffer = buffers_[i];
        if (buffer.held) continue;
        const bool fits = buffer.bytes >= bytes;
        if (chosen == SIZE_MAX) {
            chosen = i;
            continue;
        }
        const Buffer& best = buffers_[chosen];
        const bool bestFits = best.bytes >= bytes;
        // The smallest that fits; failing that, the largest, to be grown.
        if (fits ? (!bestFits || buffer.bytes < best.bytes) : (!bestFits && buffer.bytes > best.bytes)) chosen = i;
    }
    if (chosen == SIZE_MAX) {
        Buffer fresh;
        fresh.fd.reset(memfd_create("varnholt-samples", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        // The shrink seal still lets ftruncate enlarge a reused buffer; the second seal stops
        // further seals from being added.
        if (!fresh.fd.valid() || fcntl(fresh.fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL) != 0) return nullptr;
        fresh.number = nextNumber_++;
        buffers_.push_back(std::move(fresh));
        chosen = buffers_.size() - 1;
    }
    Buffer& buffer = buffers_[chosen];
    if (buffer.bytes < bytes) {
        unmap(buffer);
        if (ftruncate(buffer.fd.get(), static_cast<off_t>(bytes)) != 0) {
            // A new buffer that got no memory is dropped; an older one stays free at its former
            // size and is mapped again on next use.
            if (buffer.bytes == 0) buffers_.erase(buffers_.begin() + static_cast<std::ptrdiff_t>(chosen));
            return nullptr;
        }
        buffer.bytes = bytes;
    }
    // On failure the buffer is neither held nor pending, so it remains available.
    if (!map(buffer)) return nullptr;
    buffer.held = true;
    pending_ = chosen;
    return buffer.data;
}

int SampleBuffers::handOut(uint32_t& number) {
    if (pending_ >= buffers_.size()) return -1;
    Buffer& buffer = buffers_[pending_];
    pending_ = SIZE_MAX;
    number = buffer.number;
    // The address space is capped: the mappings of buffers the client holds stay only
    // while they are small together; the others are mapped again when reused.
    size_t heldMapped = 0;
    // The sum includes the buffer being handed out. With 40 MiB already held and mapped, handing
    // out 30 MiB makes 70, above 64, so this one is unmapped; its descriptor stays valid.
    for (const Buffer& other : buffers_)
        if (other.held && other.data != nullptr) heldMapped += other.bytes;
    if (heldMapped > kKeptBytes) unmap(buffer);
    return buffer.fd.get();
}

void SampleBuffers::abandon() {
    if (pending_ < buffers_.size()) buffers_[pending_].held = false;
    pending_ = SIZE_MAX;
    trim();
}

void SampleBuffers::release(const std::vector<uint32_t>& numbers) {
    for (uint32_t number : numbers) {
        auto found = std::find_if(buffers_.begin(), buffers_.end(),
                                  [number](const Buffer& buffer) { return buffer.number == number; });
        if (found != buffers_.end()) found->held = false;
    }
    trim();
}

size_t SampleBuffers::freeBytes() const {
    size_t bytes = 0;
    for (const Buffer& buffer : buffers_)
        if (!buffer.held) bytes += buffer.bytes;
    return bytes;
}

// Closes the largest free buffers until the free ones fit kKeptBytes, and the oldest
// held ones beyond kMaximumHeld (their later release is then ignored).
void SampleBuffers::trim() {
    const auto closeAt = [this](size_t i) {
        unmap(buffers_[i]);
        buffers_.erase(buffers_.begin() + static_cast<std::ptrdiff_t>(i));
        // Erasing shifts later buffers down by one, and the pending index with them.
        if (pending_ != SIZE_MAX && pending_ > i) --pending_;
    };
    while (freeBytes() > kKeptBytes) {
        // More than kKeptBytes free means at least one free buffer exists, so largest is always
        // found.
        size_t largest = SIZE_MAX;
        for (size_t i = 0; i < buffers_.size(); ++i)
            if (!buffers_[i].held && (largest == SIZE_MAX || buffers_[i].bytes > buffers_[largest].bytes)) largest = i;
        closeAt(largest);
    }
    size_t held = 0;
    for (const Buffer& buffer : buffers_) held += buffer.held ? 1 : 0;
    // New buffers are appended, so the lowest index is the earliest created, not the earliest
    // handed out. After a removal the next buffer sits at i, which therefore stays put.
    for (size_t i = 0; held > kMaximumHeld && i < buffers_.size();) {
        if (buffers_[i].held && i != pending_) {
            closeAt(i);
            --held;
        } else {
            ++i;
        }
    }
}

}  // namespace dicom_codec
