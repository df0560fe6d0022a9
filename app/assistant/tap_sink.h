#pragma once
// Where the microphone's source writes what it captures: the bytes are cut into buffers of
// the tap's size, turned into floats in [-1, 1] (Qt scales the lowest integer sample a
// little below -1) and handed to the tap, on the thread that writes.
#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "assistant/dictation_services.h"

namespace varnholt {

/// The tap, shared between the thread that sets and removes it and the one that feeds it.
struct TapSlot {
    std::mutex mutex;
    int bufferFrames = 1024;
    std::function<void(const AudioBuffer&)> tap;
};

class TapSink final : public QIODevice {
public:
    /// `format` is the one the source captures in; it must have a sample format.
    TapSink(const QAudioFormat& format, std::shared_ptr<TapSlot> slot);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QAudioFormat format_;
    std::shared_ptr<TapSlot> slot_;
    QByteArray pending_;  // the frames of a buffer not yet full
    std::vector<float> samples_;
};

}  // namespace varnholt
