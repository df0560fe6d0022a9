#include "client/sample_buffer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace dicom_codec::client {

std::unique_ptr<SampleBuffer> SampleBuffer::open(protocol::UniqueFd fd, size_t count) {
    if (!fd.valid() || !isSealedFloats(fd.get(), count)) return nullptr;
    return std::unique_ptr<SampleBuffer>(new SampleBuffer(std::move(fd), count));
}

const float* SampleBuffer::data() const {
    std::call_once(mapped_, [this] { mapping_ = SampleMapping::map(fd_.get(), count_); });
    return mapping_ ? mapping_->data() : nullptr;
}

size_t SampleBuffer::copy(float* out, size_t count) const {
    const size_t wanted = std::min(count, count_) * sizeof(float);
    char* into = reinterpret_cast<char*>(out);
    for (size_t done = 0; done < wanted;) {
        const ssize_t got = pread(fd_.get(), into + done, wanted - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return 0;
        done += static_cast<size_t>(got);
    }
    return wanted / sizeof(float);
}

}  // namespace dicom_codec::client
