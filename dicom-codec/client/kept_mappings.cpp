#include "client/kept_mappings.h"

#include <algorithm>
#include <utility>

namespace dicom_codec::client {

std::optional<SampleMapping> KeptMappings::take(FileIdentity file, size_t bytes) {
    std::optional<SampleMapping> taken;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) { return kept.file == file; });
        if (found == kept_.end()) return std::nullopt;
        bytes_ -= found->mapping.bytes();
        taken = std::move(found->mapping);
        kept_.erase(found);
    }
    if (taken->bytes() < bytes) return std::nullopt;  // unmapped here, outside the lock
    return taken;
}

void KeptMappings::keep(FileIdentity file, SampleMapping mapping) {
    std::vector<Kept> dropped;  // unmapped after the lock is let go
    std::lock_guard lock(mutex_);
    if (closed_ || mapping.data() == nullptr || mapping.bytes() > kKeptBytes) return;
    // A second mapping of one file cannot come while the first is kept (the worker gives a
    // buffer to one handle at a time); should it, the newer one stands.
    const auto same = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) { return kept.file == file; });
    if (same != kept_.end()) {
        bytes_ -= same->mapping.bytes();
        dropped.push_back(std::move(*same));
        kept_.erase(same);
    }
    bytes_ += mapping.bytes();
    kept_.push_back({file, std::move(mapping)});
    size_t oldest = 0;
    while (kept_.size() - oldest > kMaximumKept || bytes_ > kKeptBytes) {
        bytes_ -= kept_[oldest].mapping.bytes();
        dropped.push_back(std::move(kept_[oldest]));
        ++oldest;
    }
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(oldest));
}

void KeptMappings::close() {
    std::vector<Kept> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(kept_);
    bytes_ = 0;
}

size_t KeptMappings::count() const {
    std::lock_guard lock(mutex_);
    return kept_.size();
}

size_t KeptMappings::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

}  // namespace dicom_codec::client
