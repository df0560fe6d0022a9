/*
 * Cuts the written bytes into whole buffers and hands them as floats to the tap, if one is set.
 */
#include "assistant/tap_sink.h"

#include <algorithm>

namespace varnholt {

TapSink::TapSink(const QAudioFormat& format, std::shared_ptr<TapSlot> slot) : format_(format), slot_(std::move(slot)) {}

qint64 TapSink::writeData(const char* data, qint64 size) {
    pending_.append(data, size);
    // Held through the tap call too, so the tap must not lock this mutex itself.
    const std::lock_guard lock(slot_->mutex);
    const size_t frames = size_t(std::max(slot_->bufferFrames, 1));
    const qsizetype chunk = qsizetype(frames) * format_.bytesPerFrame();
    qsizetype used = 0;
    // With 1024 frames of 16-bit mono a chunk is 2048 bytes: 5000 pending bytes give two buffers
    // and leave 904.
    for (; chunk > 0 && pending_.size() - used >= chunk; used += chunk) {
        samples_.resize(frames * size_t(format_.channelCount()));
        const char* frame = pending_.constData() + used;
        for (size_t i = 0; i < samples_.size(); ++i)
            samples_[i] =
                std::clamp(format_.normalizedSampleValue(frame + i * size_t(format_.bytesPerSample())), -1.0f, 1.0f);
        if (slot_->tap) slot_->tap({{format_.channelCount(), format_.sampleRate()}, samples_});
    }
    pending_.remove(0, used);
    return size;
}

}  // namespace varnholt
