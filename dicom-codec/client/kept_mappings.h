#pragma once
// The mappings of one worker process's sample buffers that no handle reads now, kept so
// that the next handle given the same buffer reads it without mapping it again.
//
// Who owns what: a handle (SampleBuffer) owns the mapping of its buffer while it is open;
// when it closes, the mapping comes here, before the buffer goes back to the worker. The
// next handle of the same file takes it out again, so a mapping is read by at most one
// handle, and only while the worker has given that handle the buffer, as with a fresh
// mapping. A kept mapping shows the file itself (MAP_SHARED): whatever the worker has
// written since is what a fresh mapping would show.
//
// A mapping is found by the identity of its file (device and inode), never by the worker's
// buffer number. A kept mapping holds its file, so while it is here no other file can have
// that identity: a buffer the worker closed, or one of a worker that died, can never be
// mistaken for a new one. A buffer the worker has grown is mapped afresh when the kept
// mapping is shorter than the handle's samples. Kept mappings are dropped when the worker
// process ends (close), the oldest first beyond kMaximumKept of them or kKeptBytes bytes,
// and with this object.
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "client/sample_mapping.h"

namespace dicom_codec::client {

class KeptMappings {
public:
    static constexpr size_t kMaximumKept = 8;
    static constexpr size_t kKeptBytes = size_t{16} << 20;

    KeptMappings() = default;
    KeptMappings(const KeptMappings&) = delete;
    KeptMappings& operator=(const KeptMappings&) = delete;

    /// The kept mapping of the file, taken out, when it covers at least `bytes` bytes;
    /// nothing otherwise (a shorter one is dropped).
    std::optional<SampleMapping> take(FileIdentity file, size_t bytes);
    /// Keeps the mapping of the file for the next take; dropped at once once closed, or
    /// when it alone is larger than kKeptBytes.
    void keep(FileIdentity file, SampleMapping mapping);
    /// The worker process has ended: every kept mapping is dropped, as is every one kept
    /// from now on.
    void close();

    /// How many are kept, and their bytes (for tests).
    size_t count() const;
    size_t bytes() const;

private:
    struct Kept {
        FileIdentity file;
        SampleMapping mapping;
    };

    mutable std::mutex mutex_;
    std::vector<Kept> kept_;  // oldest first
    size_t bytes_ = 0;
    bool closed_ = false;
};

}  // namespace dicom_codec::client
